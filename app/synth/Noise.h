#pragma once
// Reproducible white noise for the synthesized sounds.

#include <cstdint>

namespace synth {

/// A xorshift generator: the same seed gives the same samples on every machine, unlike the
/// standard distributions, whose algorithms the library may choose.
class Noise {
  public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    /// Uniform in [-1, 1].
    float next();
    /// Uniform in [lo, hi].
    float between(float lo, float hi);

  private:
    uint32_t state_;
};

}  // namespace synth
