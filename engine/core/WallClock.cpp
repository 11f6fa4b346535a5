/*
 * Reads the system clock as whole microseconds since the epoch, dropping any finer fraction.
 */
#include "engine/core/WallClock.h"

#include <chrono>

namespace engine {

int64_t WallClock::unixMicroseconds() const {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace engine
