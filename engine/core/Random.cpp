/*
 * Steps a 64-bit state and scrambles its previous value into 32 bits, which the other methods
 * scale to floats or integers; an empty integer range takes no draw.
 */
#include "engine/core/Random.h"

namespace engine {

void Random::reseed(uint64_t seed) {
    state_ = 0;
    inc_ = (seed << 1u) | 1u;
    nextU32();
    state_ += seed ^ 0x853c49e6748fea9bULL;
    nextU32();
}

uint32_t Random::nextU32() {
    uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    // The mask turns a shift by 32, undefined when rot is 0, into a shift by 0.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

float Random::value() {
    // Divide by 2^32 - 1 in double so that both 0 and 1 are reachable.
    return static_cast<float>(static_cast<double>(nextU32()) / 4294967295.0);
}

float Random::range(float lo, float hi) {
    float v = lo + (hi - lo) * value();
    if (lo <= hi) {
        if (v < lo) v = lo;
        if (v > hi) v = hi;
    }
    return v;
}

int Random::range(int lo, int hi) {
    if (hi <= lo) return lo;
    auto span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
    // A draw of 2^31 in range(0, 10) gives (10 * 2^31) >> 32 = 5, and the largest draw gives 9.
    return static_cast<int>(lo + static_cast<int64_t>((span * nextU32()) >> 32u));
}

}  // namespace engine
