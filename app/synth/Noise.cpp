/*
 * Steps a xorshift state and maps its upper bits to a float, which ranges are scaled from.
 */
#include "Noise.h"

namespace synth {

float Noise::next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The top 24 bits fit a float exactly; dividing by 2^23 gives 0 to just under 2.
    return static_cast<float>(state_ >> 8) / static_cast<float>(1 << 23) - 1.0f;
}

float Noise::between(float lo, float hi) { return lo + (next() + 1.0f) * 0.5f * (hi - lo); }

}  // namespace synth
