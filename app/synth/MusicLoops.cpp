/*
 * Synthesizes the instruments as looping signals of equal length and stacks them into three mixes.
 * Every part starts from a blank loop and adds its notes as voices, timed in bars and beats; the
 * voices keep their own phase and filter state. The mixes are cumulative: medium starts as a copy
 * of soft, forte as a copy of medium, and one gain is applied at the end.
 */
#include "MusicLoops.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Noise.h"
#include "Tone.h"

namespace synth {

namespace {

constexpr int kRate = MusicLoops::kRate;
constexpr double kBeat = 60.0 / MusicLoops::kBeatsPerMinute;
constexpr double kBar = 4 * kBeat;
// The division gives 8 * 4 * 60 * 22050 / 112 = 378000 frames with no remainder. A tempo that left
// one would make the loop slightly shorter than its beats and shift the wrapped notes against the
// next round.
static_assert(size_t{MusicLoops::kBars} * 4 * 60 * kRate % MusicLoops::kBeatsPerMinute == 0,
              "the loop must be a whole number of frames");

/// Chords by bar, as MIDI notes voiced close together around middle C; roots for the bass.
const std::array<std::array<int, 3>, MusicLoops::kBars> kChords = {{
    {57, 60, 64},  // Am
    {57, 60, 65},  // F
    {55, 60, 64},  // C
    {55, 59, 62},  // G
    {57, 60, 64},  // Am
    {57, 60, 65},  // F
    {57, 62, 65},  // Dm
    {56, 59, 64},  // E
}};
// Runs parallel to kChords by index, so a changed chord needs its root changed here as well.
const std::array<int, MusicLoops::kBars> kRoots = {45, 41, 48, 43, 45, 41, 38, 40};

// Bars and beats count from 0, so beat 1.5 is the "and" of the second beat. The length is in beats
// too.
struct Note {
    int bar;
    double beat;
    double beats;
    int midi;
};

// Must stay in time order: the lead holds a note until the start of the next entry.
const Note kMelody[] = {
    {0, 0, 1, 76},     {0, 1, 0.5, 72},   {0, 1.5, 0.5, 74}, {0, 2, 1.5, 76},   {0, 3.5, 0.5, 69},
    {1, 0, 1, 72},     {1, 1, 1, 69},     {1, 2, 0.5, 72},   {1, 2.5, 0.5, 74}, {1, 3, 1, 72},
    {2, 0, 1, 67},     {2, 1, 1, 72},     {2, 2, 1, 76},     {2, 3, 1, 79},     {3, 0, 1.5, 74},
    {3, 1.5, 0.5, 71}, {3, 2, 1, 74},     {3, 3, 1, 67},     {4, 0, 1, 76},     {4, 1, 1, 81},
    {4, 2, 0.5, 79},   {4, 2.5, 0.5, 76}, {4, 3, 1, 72},     {5, 0, 1, 77},     {5, 1, 0.5, 76},
    {5, 1.5, 0.5, 74}, {5, 2, 1, 72},     {5, 3, 1, 69},     {6, 0, 1, 74},     {6, 1, 1, 77},
    {6, 2, 1, 81},     {6, 3, 1, 77},     {7, 0, 1, 76},     {7, 1, 0.5, 74},   {7, 1.5, 0.5, 72},
    {7, 2, 1.5, 71},   {7, 3.5, 0.5, 68},
};

// Seconds from the loop start; bar 1, beat 2 is six beats in, about 3.21 s.
double at(int bar, double beat) { return bar * kBar + beat * kBeat; }

// The looping flag lets a voice that runs past the last bar continue at the first.
Signal blank() { return Signal(kRate, MusicLoops::kFrames, true); }

/// Warm chords: two slightly detuned saws per note through a low-pass, slow in and out.
Signal pad() {
    Signal s = blank();
    for (int bar = 0; bar < MusicLoops::kBars; ++bar) {
        for (int midi : kChords[bar]) {
            for (double cents : {-7.0, 7.0}) {
                // A semitone has 100 cents, so the two saws sit 0.07 of a MIDI step below and
                // above the note and beat slowly against each other.
                double hz = Tone::hz(midi + cents / 100.0);
                // The voice outlasts its bar by 2.2 s to leave room for the release, which
                // overlaps the next chord; that of the last bar wraps into the first.
                s.addVoice(at(bar, 0), kBar + 2.2,
                           [hz, phase = Tone::Phase{},
                            filter = Tone::LowPass(900.0, kRate)](double t) mutable {
                               float tone = Tone::saw(phase.advance(hz, kRate), hz / kRate);
                               return 0.07f * Tone::envelope(t, 0.35, kBar - 0.1, 0.35) *
                                      filter(tone);
                           });
            }
        }
    }
    return s;
}

/// A clock: a high tick on every beat, a lower tock between, the bar's first tick a bit louder.
Signal ticks() {
    Signal s = blank();
    for (int beat = 0; beat < MusicLoops::kBars * 4; ++beat) {
        for (int half = 0; half < 2; ++half) {
            double hz = half == 0 ? 3100.0 : 2350.0;
            float level = half == 0 ? (beat % 4 == 0 ? 0.2f : 0.15f) : 0.1f;
            // The ramp takes half a millisecond, about 11 samples, so the tick does not start with
            // a jump. The partial at 1.51 times the pitch is not a harmonic, which makes it sound
            // struck rather than sung.
            s.addVoice((beat + 0.5 * half) * kBeat, 0.05, [hz, level](double t) {
                return level * static_cast<float>(std::min(1.0, t / 0.0005)) *
                       (Tone::sine(hz * t) + 0.4f * Tone::sine(1.51 * hz * t)) *
                       Tone::decay(t, 0.006);
            });
        }
    }
    return s;
}

/// A round plucked bass on the roots: beat 1, the "and" of 2, beat 3 and the fifth on beat 4.
Signal bass() {
    Signal s = blank();
    struct Hit {
        double beat, beats;
        int interval;
    };
    // Start and length are in beats, the interval in semitones above the root; 7 is the fifth.
    const Hit pattern[] = {{0, 1.4, 0}, {1.5, 0.5, 0}, {2, 1.4, 0}, {3, 0.9, 7}};
    for (int bar = 0; bar < MusicLoops::kBars; ++bar) {
        for (const Hit& h : pattern) {
            double hz = Tone::hz(kRoots[bar] + h.interval);
            double gate = h.beats * kBeat;
            s.addVoice(at(bar, h.beat), gate + 0.4, [hz, gate](double t) {
                float tone = Tone::sine(hz * t) + 0.3f * Tone::sine(2.0 * hz * t) +
                             0.1f * Tone::sine(3.0 * hz * t);
                float pluck = 0.7f + 0.3f * Tone::decay(t, 0.12);
                return 0.3f * pluck * Tone::envelope(t, 0.008, gate, 0.06) * tone;
            });
        }
    }
    return s;
}

/// The tune on a soft bell.
Signal melody() {
    Signal s = blank();
    for (const Note& n : kMelody) {
        double hz = Tone::hz(n.midi);
        double gate = n.beats * kBeat;
        s.addVoice(at(n.bar, n.beat), gate + 1.2, [hz, gate](double t) {
            float bell =
                Tone::sine(hz * t) + 0.25f * Tone::sine(2.0 * hz * t) * Tone::decay(t, 0.2);
            return 0.16f * Tone::envelope(t, 0.006, gate, 0.18) * bell *
                   (0.55f + 0.45f * Tone::decay(t, 0.35));
        });
    }
    return s;
}

/// Kick on 1 and 3, snare on 2 and 4, closed hats on the eighths, a soft crash every 4 bars.
Signal drums() {
    Signal s = blank();
    // Snare, hats and crash draw from this one generator by reference. That works because addVoice
    // runs a voice to its end before it returns. It also ties the sound to the order of the calls:
    // an extra voice shifts the noise of those after it.
    Noise noise(5);
    for (int beat = 0; beat < MusicLoops::kBars * 4; ++beat) {
        double t0 = beat * kBeat;
        if (beat % 2 == 0) {
            s.addVoice(t0, 1.0, [phase = Tone::Phase{}](double t) mutable {
                // The pitch falls during the kick, so the phase is accumulated sample by sample;
                // multiplying the changing frequency by t would bend the pitch wrongly.
                double hz = 48.0 + 110.0 * Tone::decay(t, 0.03);
                return Tone::sine(phase.advance(hz, kRate)) * Tone::decay(t, 0.16);
            });
        } else {
            s.addVoice(t0, 0.45, [&noise, lp = Tone::LowPass(5000.0, kRate)](double t) mutable {
                float body = 0.5f * Tone::sine(190.0 * t) * Tone::decay(t, 0.05);
                float rattle = lp(noise.next()) * Tone::decay(t, 0.07);
                return 0.6f * (body + rattle);
            });
        }
        for (int half = 0; half < 2; ++half) {
            s.addVoice(t0 + half * 0.5 * kBeat, 0.06,
                       [&noise, lp = Tone::LowPass(7000.0, kRate)](double t) mutable {
                           float x = noise.next();
                           // Subtracting the low-passed noise from the noise leaves the highs.
                           return 0.22f * (x - lp(x)) * Tone::decay(t, 0.012);
                       });
        }
    }
    for (int bar = 0; bar < MusicLoops::kBars; bar += 4) {
        s.addVoice(at(bar, 0), 4.0, [&noise, lp = Tone::LowPass(3000.0, kRate)](double t) mutable {
            float x = noise.next();
            return 0.25f * (x - lp(x)) * Tone::decay(t, 0.7);
        });
    }
    return s;
}

/// The tune again, legato on a filtered saw with a slow vibrato, carrying the loud layer.
Signal lead() {
    Signal s = blank();
    const size_t count = std::size(kMelody);
    for (size_t i = 0; i < count; ++i) {
        const Note& n = kMelody[i];
        const Note& next = kMelody[(i + 1) % count];
        double start = at(n.bar, n.beat);
        double until = at(next.bar, next.beat);
        // The last note is followed by the first, which lies earlier in the loop. It starts at
        // beat 31.5 and the next at 0, so adding the 32 beats of the loop gives a gate of half a
        // beat.
        if (until <= start) until += MusicLoops::kBars * kBar;
        double gate = until - start;
        double hz = Tone::hz(n.midi);
        s.addVoice(start, gate + 0.35,
                   [hz, gate, phase = Tone::Phase{},
                    filter = Tone::LowPass(2400.0, kRate)](double t) mutable {
                       // The vibrato grows over the first 0.3 s to 0.4 percent either way, so a
                       // note begins on its true pitch.
                       double vibrato =
                           1.0 + 0.004 * std::min(1.0, t / 0.3) * std::sin(Tone::kTwoPi * 5.2 * t);
                       double f = hz * vibrato;
                       double p = phase.advance(f, kRate);
                       float tone =
                           0.7f * Tone::saw(p, f / kRate) + 0.3f * Tone::square(p, f / kRate);
                       return 0.24f * Tone::envelope(t, 0.02, gate - 0.02, 0.05) * filter(tone);
                   });
    }
    return s;
}

}  // namespace

std::vector<MusicLoops::Layer> MusicLoops::layers() {
    Signal soft = pad();
    // The reverb is computed into a separate signal before it is mixed in. The ticks join
    // afterwards and so stay dry.
    soft.mix(soft.reverb(0.84f, 0.3f), 1.0f);
    soft.mix(ticks());

    Signal added = bass();
    Signal tune = melody();
    added.mix(tune);
    // Just the tune gets an echo; the bass was mixed in dry.
    added.mix(tune.reverb(0.8f, 0.3f), 0.8f);
    Signal medium = soft;
    medium.mix(added);

    Signal loud = drums();
    Signal line = lead();
    // The lead carries the loud layer: well above the tune of the medium one.
    loud.mix(line, 4.5f);
    loud.mix(line.reverb(0.8f, 0.35f), 2.5f);
    Signal forte = medium;
    forte.mix(loud);

    // One gain for all three keeps the parts they share at the same level in each.
    float gain = 0.89f / std::max(forte.peak(), 1e-6f);
    // Forte's peak sets the gain and lands at 0.89, below the 1.0 where the WAV conversion clips;
    // a peak of 1.78 would give 0.5. The floor in the divisor keeps silence from dividing by zero.
    for (Signal* s : {&soft, &medium, &forte}) s->scale(gain);
    return {{"1_soft", soft}, {"2_medium", medium}, {"3_forte", forte}};
}

}  // namespace synth
