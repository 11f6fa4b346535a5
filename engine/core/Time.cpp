/*
 * Moves the frame counter and the clocks on together.
 */
#include "engine/core/Time.h"

#include <cmath>

namespace engine {

void Time::advance(float unscaledDt, double realNow) {
    ++frame_;
    unscaledDeltaTime_ = unscaledDt;
    deltaTime_ = unscaledDt * timeScale_;
    time_ += deltaTime_;
    realTime_ = realNow;
    // Rounds down to a whole step: 0.05 gives 0.04.
    fixedUnscaledTime_ = std::floor(realNow / kFixedStep) * kFixedStep;
}

}  // namespace engine
