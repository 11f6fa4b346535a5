/*
 * Times and sizes a recurring reward. The due time is read from the store at each question, so
 * nothing here needs refreshing after ResetNextRewardTime. Drawing a reward and moving the due
 * time are separate calls: until the caller makes the second, CanRewardNow stays true.
 */
#include "support/DailyRewardController.h"

#include <limits>

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "support/Utilities.h"

namespace Brenvik {

engine::Ref<DailyRewardController> DailyRewardController::instance_;

void DailyRewardController::onCreate() {
    if (instance_ && instance_.get() != this) {
        scene().destroy(object());
        return;
    }
    instance_ = this;
    object().keepAcrossLoads();
}

DateTime DailyRewardController::NextRewardTime() const {
    return Utilities::GetTime(runtime().prefs(), NextRewardTimePPK,
                              DateTime::now(runtime().wallClock()));
}

DateTime::Span DailyRewardController::TimeUntilReward() const {
    return NextRewardTime() - DateTime::now(runtime().wallClock());
}

// A span of exactly zero counts as due.
bool DailyRewardController::CanRewardNow() const { return TimeUntilReward().count() <= 0; }

int DailyRewardController::GetRandomReward() {
    // The top value cannot be drawn at the integer limit, where max + 1 does not exist.
    int upper =
        maxRewardValue < std::numeric_limits<int>::max() ? maxRewardValue + 1 : maxRewardValue;
    // The upper bound is exclusive, so the default limits of 20 and 50 draw from 20 up to, but not
    // including, 51.
    return random().range(minRewardValue, upper);
}

void DailyRewardController::ResetNextRewardTime() {
    // In seconds first: hours alone can exceed the ticks a 64-bit span holds.
    int64_t seconds = int64_t{rewardIntervalHours} * 3600 + int64_t{rewardIntervalMinutes} * 60 +
                      rewardIntervalSeconds;
    // Keeps the multiplication into ticks below within 64 bits. The default 6 hours give 21600
    // seconds, or 216,000,000,000 ticks.
    constexpr int64_t kMaxSeconds = DateTime::kMaxTicks / DateTime::kTicksPerSecond;
    if (seconds > kMaxSeconds || seconds < -kMaxSeconds)
        throw DateTimeError("reward interval of " + std::to_string(seconds) +
                            " seconds: outside 0001-01-01 to 9999-12-31");
    // The addition checks the range again, now counted from the current time. Either throw comes
    // before StoreTime, so the earlier due time survives.
    DateTime next =
        DateTime::now(runtime().wallClock()) + DateTime::Span(seconds * DateTime::kTicksPerSecond);
    Utilities::StoreTime(runtime().prefs(), NextRewardTimePPK, next);
}

}  // namespace Brenvik
