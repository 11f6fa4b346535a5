#pragma once
// The run's one seedable uniform generator (PCG32), identical on every platform.

#include <cstdint>

namespace engine {

/// Same seed, same sequence, on every compiler: no standard-library distributions are used.
class Random {
  public:
    explicit Random(uint64_t seed = 1) { reseed(seed); }
    void reseed(uint64_t seed);

    /// A float uniform on the closed range [lo, hi].
    float range(float lo, float hi);
    /// An integer uniform on [lo, hi); lo when the range is empty.
    int range(int lo, int hi);
    /// A float uniform on [0, 1], both ends possible.
    float value();
    uint32_t nextU32();

    /// The whole state, so that a run can go on exactly where another stood (a replay).
    uint64_t state() const { return state_; }
    uint64_t stream() const { return inc_; }
    void restore(uint64_t state, uint64_t stream) {
        state_ = state;
        inc_ = stream | 1u;  // PCG32's stream is odd
    }

  private:
    uint64_t state_ = 0;
    uint64_t inc_ = 0;
};

}  // namespace engine
