#pragma once
// Helpers of the time tests: a fixed zone offset and a settable clock for one scope.

#include <cstdint>

#include "support/DateTime.h"

namespace time_test {

/// Replaces the zone offset and the current instant of Brenvik::DateTime while it lives.
class FakeTime {
  public:
    explicit FakeTime(int64_t offsetSeconds = 0,
                      int64_t utcTicks = Brenvik::DateTime::fromCivil(2024, 3, 10, 12).ticks())
        : offsetSeconds_(offsetSeconds), utcTicks_(utcTicks) {
        Brenvik::DateTime::setOffsetProvider([this](int64_t) { return offsetSeconds_; });
        Brenvik::DateTime::setClockProvider([this] { return utcTicks_; });
    }
    FakeTime(const FakeTime&) = delete;
    FakeTime& operator=(const FakeTime&) = delete;
    ~FakeTime() {
        Brenvik::DateTime::setOffsetProvider(nullptr);
        Brenvik::DateTime::setClockProvider(nullptr);
    }

    void setOffsetHours(int hours) { offsetSeconds_ = int64_t{hours} * 3600; }
    void advanceSeconds(int64_t seconds) {
        utcTicks_ += seconds * Brenvik::DateTime::kTicksPerSecond;
    }

  private:
    int64_t offsetSeconds_;
    int64_t utcTicks_;
};

}  // namespace time_test
