/*
 * Checks the daily reward's timing, drawing and instance handling on a runtime with a fake wall
 * clock, so that hours pass without waiting. The fixture gives each test a fresh controller. Most
 * of the timing cases reset the next reward time, which writes it to prefs as text, then move the
 * clock or change the interval and read the time left back through the controller. Other cases put
 * text into prefs directly to reach the decoding errors.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "support/DailyRewardController.h"
#include "tests/testkit/TimeTestSupport.h"

using Brenvik::DailyRewardController;
using Brenvik::DateTime;
using Brenvik::DateTimeError;
using Brenvik::DateTimeKind;

namespace {

constexpr int64_t kSecond = DateTime::kTicksPerSecond;

// Members are destroyed in reverse order, so the runtime goes before the clock it was given. Keep
// clock declared first.
class DailyReward : public ::testing::Test {
  protected:
    void SetUp() override {
        runtime.setWallClock(clock.clock());
        runtime.registerScene("Other", [](engine::Scene&) {});
        reward = &runtime.scene().create("DailyReward").add<DailyRewardController>();
    }
    // Integer division cuts toward zero, so a part of a second is dropped on either side of the
    // due moment.
    int64_t secondsUntilReward() const { return reward->TimeUntilReward().count() / kSecond; }

    time_test::FakeTime clock{2 * 3600};
    engine::Runtime runtime;
    DailyRewardController* reward = nullptr;
};

}  // namespace

TEST_F(DailyReward, DueAtOnceOnAFreshInstall) {
    EXPECT_TRUE(reward->CanRewardNow());
    // Without a stored time the next reward time is now itself; the equality holds because the
    // fake clock stands still between the two readings.
    EXPECT_EQ(reward->NextRewardTime(), DateTime::now(runtime.wallClock()));
    EXPECT_EQ(reward->TimeUntilReward().count(), 0);
    runtime.prefs().setString(DailyRewardController::NextRewardTimePPK, "");
    EXPECT_TRUE(reward->CanRewardNow()) << "an empty value is due too";
}

TEST_F(DailyReward, TheNextRewardComesOneIntervalAfterTheReset) {
    reward->ResetNextRewardTime();
    const std::string stored = runtime.prefs().getString(DailyRewardController::NextRewardTimePPK);
    EXPECT_EQ(DateTime::fromText(stored),
              DateTime::now(runtime.wallClock()) + std::chrono::hours(6));
    // The local kind sets bit 63 of the code, which makes the signed decimal negative.
    EXPECT_LT(std::stoll(stored), 0) << "a local time is stored";
    struct Step {
        int64_t advance;
        int64_t left;
        bool due;
    };
    // The advances add up: 0, 1 h, 5:59:59, 6 h, then 10 s more. The reward is due at exactly zero
    // left, and the time left goes on below zero instead of stopping there.
    for (Step s : {Step{0, 6 * 3600, false}, Step{3600, 5 * 3600, false},
                   Step{5 * 3600 - 1, 1, false}, Step{1, 0, true}, Step{10, -10, true}}) {
        clock.advanceSeconds(s.advance);
        EXPECT_EQ(secondsUntilReward(), s.left);
        EXPECT_EQ(reward->CanRewardNow(), s.due) << s.left;
    }
    // The stored time is an instant: a new zone offset does not move the reward.
    clock.setOffsetHours(5);
    // Going from +2 h to +5 h shifts both the decoded time and the current local time by 3 h, so
    // their difference stays at -10.
    EXPECT_EQ(secondsUntilReward(), -10);
}

TEST_F(DailyReward, TheIntervalIsTheSumOfItsParts) {
    struct Case {
        int hours, minutes, seconds;
        int64_t total;
    };
    // Parts are neither normalized nor checked one by one: 90 min and 30 s give 5430 s, and 1 h
    // less 30 min gives 1800 s. A zero or negative sum is due at once.
    for (Case c : {Case{0, 90, 30, 5430}, Case{1, -30, 0, 1800}, Case{0, 0, 0, 0},
                   Case{48, 0, 1, 172801}, Case{0, 0, -5, -5}}) {
        reward->rewardIntervalHours = c.hours;
        reward->rewardIntervalMinutes = c.minutes;
        reward->rewardIntervalSeconds = c.seconds;
        reward->ResetNextRewardTime();
        EXPECT_EQ(secondsUntilReward(), c.total);
        EXPECT_EQ(reward->CanRewardNow(), c.total <= 0);
    }
}

TEST_F(DailyReward, AnIntervalPastTheYear9999StoresNothing) {
    reward->rewardIntervalHours = std::numeric_limits<int>::max();
    EXPECT_THROW(reward->ResetNextRewardTime(), DateTimeError);
    // This interval alone still fits the tick range, at about 2.88e18 ticks; only adding it to the
    // current time goes past the end.
    reward->rewardIntervalHours = 80'000'000;  // about 9,100 years
    EXPECT_THROW(reward->ResetNextRewardTime(), DateTimeError);
    EXPECT_FALSE(runtime.prefs().hasKey(DailyRewardController::NextRewardTimePPK));
}

TEST_F(DailyReward, StoredTextThatDoesNotDecodeIsAnError) {
    // The last text is a valid integer, but one tick past the largest date.
    for (const char* text : {"tomorrow", "12 ", "3155378976000000000"}) {
        runtime.prefs().setString(DailyRewardController::NextRewardTimePPK, text);
        EXPECT_THROW(reward->NextRewardTime(), DateTimeError) << text;
        EXPECT_THROW(reward->CanRewardNow(), DateTimeError) << text;
    }
}

TEST_F(DailyReward, RewardsAreDrawnFromTheWholeRange) {
    std::set<int> seen;
    for (int i = 0; i < 3000; ++i) seen.insert(reward->GetRandomReward());
    EXPECT_EQ(*seen.begin(), 20);
    EXPECT_EQ(*seen.rbegin(), 50);
    // 20 to 50 with both ends included is 31 values, so this size together with the two ends
    // proves that there are no gaps.
    EXPECT_EQ(seen.size(), 31u);
    reward->minRewardValue = reward->maxRewardValue = 7;
    EXPECT_EQ(reward->GetRandomReward(), 7);
    // The upper end is included, so a draw that worked with max + 1 in int would overflow here.
    reward->minRewardValue = std::numeric_limits<int>::max() - 1;
    reward->maxRewardValue = std::numeric_limits<int>::max();
    EXPECT_GE(reward->GetRandomReward(), std::numeric_limits<int>::max() - 1);
}

TEST_F(DailyReward, TheFirstInstanceStaysAndALaterCopyGoesAtTheEndOfTheFrame) {
    EXPECT_EQ(DailyRewardController::Instance().get(), reward);
    engine::Object& copy = runtime.scene().create("Copy");
    copy.add<DailyRewardController>();
    EXPECT_FALSE(copy.removed()) << "still there in the frame it was made";
    EXPECT_TRUE(copy.destroyRequested());
    EXPECT_EQ(DailyRewardController::Instance().get(), reward);
    // The copy is removed during this step, so the reference to it must not be used afterwards.
    runtime.step(0.02f);
    EXPECT_EQ(runtime.scene().findObject("Copy"), nullptr);

    runtime.loadScene("Other");
    EXPECT_NE(runtime.scene().findObject("DailyReward"), nullptr) << "survives scene loads";
    EXPECT_EQ(DailyRewardController::Instance().get(), reward);
}
