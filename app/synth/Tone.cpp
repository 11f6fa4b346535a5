/*
 * Computes saw and square samples whose jumps are smoothed over one sample on either side, and an
 * envelope level straight from the time, with no state kept between calls.
 */
#include "Tone.h"

namespace synth {

namespace {

/// The polyBLEP correction that rounds off a step at phase 0.
double blep(double phase, double step) {
    if (phase < step) {
        double t = phase / step;
        return t + t - t * t - 1.0;
    }
    if (phase > 1.0 - step) {
        double t = (phase - 1.0) / step;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

}  // namespace

float Tone::saw(double phase, double step) {
    return static_cast<float>(2.0 * phase - 1.0 - blep(phase, step));
}

float Tone::square(double phase, double step) {
    double shifted = phase + 0.5;
    shifted -= std::floor(shifted);
    return static_cast<float>((phase < 0.5 ? 1.0 : -1.0) + blep(phase, step) - blep(shifted, step));
}

float Tone::envelope(double t, double attack, double gate, double release) {
    if (t < 0.0) return 0.0f;
    double level = t < attack ? t / attack : 1.0;
    // A gate shorter than the attack releases from the level reached: attack 0.1 and gate 0.05
    // fall from 0.5, without a jump to full level.
    if (t > gate) level = (gate < attack ? gate / attack : 1.0) * std::exp(-(t - gate) / release);
    return static_cast<float>(level);
}

}  // namespace synth
