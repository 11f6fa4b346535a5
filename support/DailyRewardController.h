#pragma once
// The timed reward: whether it is due, how big it is, when the next one comes.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "support/DateTime.h"

namespace Brenvik {

/// Single-instance service: the first one registers in `Instance` and survives scene loads; a
/// later copy has its own object removed at the end of the frame in which it is created. The
/// next reward time lives only in the preference store ("BRENVIK_NEXT_DAILY_REWARD_TIME", in the
/// stored date-time text form); an absent or empty value means a reward is due now.
class DailyRewardController : public engine::Component {
  public:
    static constexpr const char* NextRewardTimePPK = "BRENVIK_NEXT_DAILY_REWARD_TIME";

    /// The registered instance; empty when there is none.
    static const engine::Ref<DailyRewardController>& Instance() { return instance_; }

    /// Not consulted by this component; screens may read it.
    bool disable = false;
    /// The interval between rewards is the sum of these parts (each may exceed its usual range).
    int rewardIntervalHours = 6;
    int rewardIntervalMinutes = 0;
    int rewardIntervalSeconds = 0;
    /// A reward lies between these, both included: coins.
    int minRewardValue = 20;
    int maxRewardValue = 50;

    /// The stored next reward time, or the current local time when none is stored. Throws
    /// DateTimeError when the stored text does not decode.
    DateTime NextRewardTime() const;
    /// NextRewardTime minus the current local time: negative once the reward is due.
    DateTime::Span TimeUntilReward() const;
    bool CanRewardNow() const;
    /// A uniformly drawn reward from minRewardValue to maxRewardValue.
    int GetRandomReward();
    /// Stores now + the interval as the next reward time and flushes the store. Throws
    /// DateTimeError, storing nothing, when that time is past 9999-12-31.
    void ResetNextRewardTime();

  protected:
    void onCreate() override;

  private:
    static engine::Ref<DailyRewardController> instance_;
};

}  // namespace Brenvik
