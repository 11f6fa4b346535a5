#pragma once
// Helpers of the time tests: a fixed zone offset and a settable clock for one scope.

#include <cstdint>
#include <memory>

#include "engine/core/WallClock.h"
#include "support/DateTime.h"

namespace time_test {

/// Replaces the zone offset of Brenvik::DateTime while it lives, and offers a clock (for a
/// runtime's wall clock) that stands still until advanced.
class FakeTime {
  public:
    explicit FakeTime(int64_t offsetSeconds = 0,
                      int64_t utcTicks = Brenvik::DateTime::fromCivil(2024, 3, 10, 12).ticks())
        : offsetSeconds_(offsetSeconds), utcTicks_(std::make_shared<int64_t>(utcTicks)) {
        Brenvik::DateTime::setOffsetProvider([this](int64_t) { return offsetSeconds_; });
    }
    FakeTime(const FakeTime&) = delete;
    FakeTime& operator=(const FakeTime&) = delete;
    ~FakeTime() { Brenvik::DateTime::setOffsetProvider(nullptr); }

    /// A clock reading this fake time, for engine::Runtime::setWallClock.
    std::unique_ptr<engine::WallClock> clock() const { return std::make_unique<Clock>(utcTicks_); }

    void setOffsetHours(int hours) { offsetSeconds_ = int64_t{hours} * 3600; }
    void advanceSeconds(int64_t seconds) {
        *utcTicks_ += seconds * Brenvik::DateTime::kTicksPerSecond;
    }

  private:
    class Clock : public engine::WallClock {
      public:
        explicit Clock(std::shared_ptr<const int64_t> ticks) : ticks_(std::move(ticks)) {}
        int64_t unixMicroseconds() const override {
            return (*ticks_ - Brenvik::DateTime::kUnixEpochTicks) / 10;
        }

      private:
        std::shared_ptr<const int64_t> ticks_;
    };

    int64_t offsetSeconds_;
    std::shared_ptr<int64_t> utcTicks_;
};

}  // namespace time_test
