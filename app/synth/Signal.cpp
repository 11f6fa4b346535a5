/*
 * Holds the sample buffer operations behind the synthesized sounds: mixing, level, fade, reverb
 * and conversion to 16-bit. The reverb feeds each sample to several combs side by side, sums them
 * and sends the sum through a chain of all-passes. Those filters keep their history between calls,
 * so samples must go through in order.
 */
#include "Signal.h"

#include <algorithm>
#include <cmath>

namespace synth {

namespace {

/// A feedback comb with a low-pass in its loop (the damping of a room's walls).
class Comb {
  public:
    Comb(size_t delay, float feedback, float damping)
        : buffer_(delay, 0.0f), feedback_(feedback), damping_(damping) {}
    float operator()(float x) {
        // Reading before overwriting the same slot makes the delay exactly the buffer length.
        float out = buffer_[at_];
        // A damping of 0 passes the echo unchanged; nearer 1, the echoes lose more treble on every
        // trip round the loop.
        filtered_ = out * (1.0f - damping_) + filtered_ * damping_;
        buffer_[at_] = x + filtered_ * feedback_;
        at_ = (at_ + 1) % buffer_.size();
        return out;
    }

  private:
    std::vector<float> buffer_;
    float feedback_, damping_;
    float filtered_ = 0.0f;
    size_t at_ = 0;
};

// Smears the combs' echoes in time with a fixed feedback of a half. Like the comb, it needs a
// delay of at least 1, or the modulo divides by zero.
class AllPass {
  public:
    explicit AllPass(size_t delay) : buffer_(delay, 0.0f) {}
    float operator()(float x) {
        float delayed = buffer_[at_];
        buffer_[at_] = x + delayed * 0.5f;
        at_ = (at_ + 1) % buffer_.size();
        return delayed - x;
    }

  private:
    std::vector<float> buffer_;
    size_t at_ = 0;
};

}  // namespace

Signal::Signal(int rate, size_t frames, bool loops)
    : rate_(rate), loops_(loops), samples_(frames, 0.0f) {}

void Signal::mix(const Signal& other, float gain) {
    // The shorter signal sets the length, so a longer one is cut and not wrapped. Rates are not
    // compared.
    size_t n = std::min(frames(), other.frames());
    for (size_t i = 0; i < n; ++i) samples_[i] += gain * other.samples_[i];
}

Signal Signal::reverb(float roomSize, float damping) const {
    // Delays of a classic small room at 44.1 kHz, scaled to this rate; mutually prime-ish so
    // the echoes do not pile up into a pitch.
    const size_t combDelays[] = {1557, 1617, 1491, 1422, 1277, 1356};
    const size_t allPassDelays[] = {556, 441, 341};
    // At 22050 Hz the factor is 0.5, so a delay of 1557 becomes 778 samples. The minimum of 1
    // below keeps the buffers from being empty at very low rates.
    const double toRate = rate_ / 44100.0;
    std::vector<Comb> combs;
    for (size_t d : combDelays)
        combs.emplace_back(std::max<size_t>(1, static_cast<size_t>(d * toRate)), roomSize, damping);
    std::vector<AllPass> allPasses;
    for (size_t d : allPassDelays)
        allPasses.emplace_back(std::max<size_t>(1, static_cast<size_t>(d * toRate)));

    Signal wet(rate_, frames(), loops_);
    const int passes = loops_ ? 2 : 1;
    // The filters live outside this loop, so the second pass starts with the tail of the first and
    // overwrites its output.
    for (int pass = 0; pass < passes; ++pass) {
        for (size_t i = 0; i < frames(); ++i) {
            float in = samples_[i] * 0.2f;
            float sum = 0.0f;
            for (Comb& c : combs) sum += c(in);
            for (AllPass& a : allPasses) sum = a(sum);
            wet.samples_[i] = sum;
        }
    }
    return wet;
}

float Signal::peak() const {
    float p = 0.0f;
    for (float s : samples_) p = std::max(p, std::fabs(s));
    return p;
}

void Signal::scale(float gain) {
    for (float& s : samples_) s *= gain;
}

void Signal::fadeOut(double seconds) {
    size_t n = std::min(frames(), static_cast<size_t>(seconds * rate_));
    // Counts back from the end: with n = 4 the last sample is multiplied by 0, those before it by
    // 0.25, 0.5 and 0.75. With n = 0 nothing is divided.
    for (size_t i = 0; i < n; ++i)
        samples_[frames() - 1 - i] *= static_cast<float>(i) / static_cast<float>(n);
}

engine::WavFile Signal::toWav() const {
    engine::WavFile wav;
    wav.sampleRate = rate_;
    wav.channels = 1;
    wav.samples.reserve(frames());
    // Clamping comes first, because a value beyond 1.0 would not fit into 16 bits.
    for (float s : samples_)
        wav.samples.push_back(
            static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f)));
    return wav;
}

}  // namespace synth
