#pragma once
// Waveforms, envelopes and filters the synthesized instruments are made of.

#include <cmath>

namespace synth {

/// Building blocks of one voice. Phases are in cycles (0..1); times in seconds.
class Tone {
  public:
    static constexpr double kTwoPi = 6.283185307179586;

    /// Equal-tempered pitch of a MIDI note number (69 is A at 440 Hz).
    static double hz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }
    static float sine(double phase) { return static_cast<float>(std::sin(kTwoPi * phase)); }
    /// Band-limited sawtooth (polyBLEP); `step` is the phase advance per sample.
    static float saw(double phase, double step);
    /// Band-limited square.
    static float square(double phase, double step);
    /// Attack to full level, hold until `gate`, then an exponential release of time constant
    /// `release`; 0 before the start.
    static float envelope(double t, double attack, double gate, double release);
    static float decay(double t, double tau) { return static_cast<float>(std::exp(-t / tau)); }

    /// A phase accumulator: pitch may change from one sample to the next.
    struct Phase {
        double value = 0.0;
        /// The phase for this sample, then advances by hz / rate.
        double advance(double hzNow, int rate) {
            double now = value;
            value += hzNow / rate;
            value -= std::floor(value);
            return now;
        }
    };

    /// One-pole low-pass filter.
    struct LowPass {
        float coefficient = 1.0f;
        float state = 0.0f;
        LowPass(double cutoffHz, int rate)
            : coefficient(static_cast<float>(1.0 - std::exp(-kTwoPi * cutoffHz / rate))) {}
        float operator()(float x) { return state += coefficient * (x - state); }
    };
};

}  // namespace synth
