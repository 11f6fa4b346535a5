#include "SoundEffects.h"

#include <algorithm>

#include "Noise.h"
#include "Tone.h"

namespace synth {

namespace {

constexpr int kRate = SoundEffects::kRate;

Signal blank(double seconds) { return Signal(kRate, static_cast<size_t>(seconds * kRate), false); }

/// Scales to a peak level, so each effect sits where it should beside the others.
Signal& finish(Signal& s, float peak, double fade) {
    s.fadeOut(fade);
    if (s.peak() > 0.0f) s.scale(peak / s.peak());
    return s;
}

/// A struck bell: a sine with a quieter octave and twelfth that die away faster.
auto bell(double hz, double tau) {
    return [hz, tau](double t) {
        float attack = static_cast<float>(std::min(1.0, t / 0.002));
        return attack * (Tone::sine(hz * t) * Tone::decay(t, tau) +
                         0.45f * Tone::sine(2.0 * hz * t) * Tone::decay(t, tau * 0.45) +
                         0.2f * Tone::sine(3.0 * hz * t) * Tone::decay(t, tau * 0.25));
    };
}

}  // namespace

std::vector<SoundEffects::Effect> SoundEffects::all() {
    std::vector<Effect> effects;
    effects.push_back({"button", button()});
    effects.push_back({"passLevelWithStar", passLevelWithStar()});
    effects.push_back({"passLevel", passLevel()});
    effects.push_back({"hitNormalClock", hitNormalClock()});
    effects.push_back({"hitUnNormalClock", hitUnNormalClock()});
    effects.push_back({"gameOver", gameOver()});
    effects.push_back({"shoot", shoot()});
    return effects;
}

Signal SoundEffects::button() {
    // A light click: a bright blip over a short body, with a breath of noise for the edge.
    Signal s = blank(0.06);
    Noise noise(11);
    Tone::LowPass soften(6000.0, kRate);
    s.addVoice(0.0, 0.06, [&](double t) {
        float ramp = static_cast<float>(std::min(1.0, t / 0.0004));
        float blip = Tone::sine(2300.0 * t) * Tone::decay(t, 0.005);
        float body = 0.6f * Tone::sine(760.0 * t) * Tone::decay(t, 0.011);
        float edge = 0.35f * soften(noise.next()) * Tone::decay(t, 0.002);
        return ramp * (blip + body + edge);
    });
    return finish(s, 0.5f, 0.01);
}

Signal SoundEffects::passLevelWithStar() {
    // C major climbing to the top, a held bright chord, and sparkles scattered above it.
    Signal s = blank(1.6);
    const double notes[] = {72, 76, 79, 84, 88};
    for (size_t i = 0; i < std::size(notes); ++i)
        s.addVoice(0.085 * static_cast<double>(i), 1.6, bell(Tone::hz(notes[i]), 0.35));
    for (double top : {88.0, 91.0, 96.0})
        s.addVoice(0.43, 1.2, [hz = Tone::hz(top)](double t) { return 0.45f * bell(hz, 0.55)(t); });
    Noise scatter(7);
    for (int i = 0; i < 26; ++i) {
        double at = scatter.between(0.3f, 1.2f);
        double hz = scatter.between(3200.0f, 7400.0f);
        float level = scatter.between(0.08f, 0.22f);
        s.addVoice(at, 0.12, [hz, level](double t) {
            return level * Tone::sine(hz * t) * Tone::decay(t, 0.025) *
                   static_cast<float>(std::min(1.0, t / 0.001));
        });
    }
    return finish(s, 0.8f, 0.25);
}

Signal SoundEffects::passLevel() {
    // A gentle rising fourth: soft attack, round tone, no sparkle.
    Signal s = blank(0.85);
    auto soft = [](double hz, double gate) {
        return [hz, gate](double t) {
            float env = Tone::envelope(t, 0.018, gate, 0.12);
            return env * (Tone::sine(hz * t) + 0.18f * Tone::sine(2.0 * hz * t) +
                          0.06f * Tone::sine(3.0 * hz * t));
        };
    };
    s.addVoice(0.0, 0.6, soft(Tone::hz(67), 0.16));
    s.addVoice(0.19, 0.66, soft(Tone::hz(72), 0.3));
    return finish(s, 0.7f, 0.12);
}

Signal SoundEffects::hitNormalClock() {
    // Wood: two inharmonic modes that die within tens of milliseconds, a tap of noise first.
    Signal s = blank(0.11);
    Noise noise(3);
    Tone::Phase low, high;
    s.addVoice(0.0, 0.11, [&](double t) {
        double drop = 1.0 + 0.04 * Tone::decay(t, 0.004);
        float a = Tone::sine(low.advance(1180.0 * drop, kRate)) * Tone::decay(t, 0.017);
        float b = 0.5f * Tone::sine(high.advance(2950.0 * drop, kRate)) * Tone::decay(t, 0.007);
        float tap = 0.4f * noise.next() * Tone::decay(t, 0.0012);
        return static_cast<float>(std::min(1.0, t / 0.0003)) * (a + b + tap);
    });
    return finish(s, 0.7f, 0.02);
}

Signal SoundEffects::hitUnNormalClock() {
    // Glass: partials at the ratios of a free bar, each a pair a hair apart so it shimmers.
    Signal s = blank(1.2);
    const double base = Tone::hz(88);
    struct Partial {
        double ratio;
        float level;
        double tau;
    };
    const Partial partials[] = {
        {1.0, 1.0f, 0.55}, {2.756, 0.5f, 0.3}, {5.404, 0.28f, 0.16}, {8.933, 0.12f, 0.09}};
    for (const Partial& p : partials)
        for (double detune : {1.0, 1.0025})
            s.addVoice(0.0, 1.2, [hz = base * p.ratio * detune, p](double t) {
                return 0.5f * p.level * Tone::sine(hz * t) * Tone::decay(t, p.tau) *
                       static_cast<float>(std::min(1.0, t / 0.0015));
            });
    return finish(s, 0.6f, 0.2);
}

Signal SoundEffects::gameOver() {
    // A minor arpeggio stepping down, the last note sagging a semitone as it fades.
    Signal s = blank(1.7);
    const double notes[] = {64, 60, 57};
    auto horn = [](double midi, double gate, double sag) {
        return [midi, gate, sag, phase = Tone::Phase{},
                filter = Tone::LowPass(1400.0, kRate)](double t) mutable {
            double bend = t > gate * 0.4 ? sag * std::min(1.0, (t - gate * 0.4) / gate) : 0.0;
            double hz = Tone::hz(midi - bend);
            double p = phase.advance(hz, kRate);
            float tone = 0.6f * Tone::saw(p, hz / kRate) + 0.5f * Tone::sine(p);
            return Tone::envelope(t, 0.02, gate, 0.1) * filter(tone);
        };
    };
    for (size_t i = 0; i < std::size(notes); ++i)
        s.addVoice(0.24 * static_cast<double>(i), 0.5, horn(notes[i], 0.2, 0.0));
    s.addVoice(0.72, 0.98, horn(45, 0.75, 1.0));
    s.addVoice(0.72, 0.98, horn(57, 0.75, 1.0));
    return finish(s, 0.75f, 0.3);
}

Signal SoundEffects::shoot() {
    // A zip: a sine falling fast from high to low, a puff of noise at the start, over in 90 ms.
    Signal s = blank(0.09);
    Noise noise(5);
    Tone::LowPass soften(3500.0, kRate);
    Tone::Phase phase;
    s.addVoice(0.0, 0.09, [&](double t) {
        const double hz = 520.0 + 1500.0 * Tone::decay(t, 0.022);
        float zip = Tone::sine(phase.advance(hz, kRate)) * Tone::decay(t, 0.04);
        float puff = 0.3f * soften(noise.next()) * Tone::decay(t, 0.006);
        return static_cast<float>(std::min(1.0, t / 0.0005)) * (zip + puff);
    });
    return finish(s, 0.45f, 0.02);
}

}  // namespace synth
