#pragma once
// A mono sound being synthesized: float samples that voices are added into.

#include <cstddef>
#include <vector>

#include "engine/audio/WavFile.h"

namespace synth {

/// Samples at one rate, nominally in [-1, 1]. A looping signal wraps what is added past its end
/// around to its start, so a note or an echo that rings over the loop point sounds there too and
/// the loop has no seam.
class Signal {
  public:
    Signal(int rate, size_t frames, bool loops);

    int rate() const { return rate_; }
    size_t frames() const { return samples_.size(); }
    double seconds() const { return static_cast<double>(frames()) / rate_; }
    float at(size_t frame) const { return samples_[frame]; }

    /// Adds `voice(t)` for t = 0 .. seconds (sample by sample, in order, so the voice may keep
    /// state) from `start` seconds on. Past the end it wraps (looping) or is cut off.
    template <class Voice>
    void addVoice(double start, double seconds, Voice&& voice) {
        const long long first = static_cast<long long>(start * rate_ + 0.5);
        const long long count = static_cast<long long>(seconds * rate_ + 0.5);
        const long long size = static_cast<long long>(samples_.size());
        for (long long i = 0; i < count; ++i) {
            long long at = first + i;
            if (loops_) {
                at %= size;
                if (at < 0) at += size;
            } else if (at < 0 || at >= size) {
                continue;
            }
            samples_[static_cast<size_t>(at)] += voice(static_cast<double>(i) / rate_);
        }
    }

    void mix(const Signal& other, float gain = 1.0f);
    /// A small room (parallel combs into all-passes), wet part only. A looping signal is run
    /// twice and the second pass kept, so the tail of its end rings into its start.
    Signal reverb(float roomSize, float damping) const;
    float peak() const;
    void scale(float gain);
    /// A linear fade to silence over the last `seconds` (one-shots that must end quietly).
    void fadeOut(double seconds);
    /// 16-bit mono samples, clipped.
    engine::WavFile toWav() const;

  private:
    int rate_;
    bool loops_;
    std::vector<float> samples_;
};

}  // namespace synth
