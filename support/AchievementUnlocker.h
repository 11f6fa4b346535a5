#pragma once
// Score achievements unlocked on this device.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/prefs/CachedPref.h"
#include "support/ScoreAchievement.h"

namespace engine {
class Prefs;
}

namespace Brenvik {

/// In place of an online achievement service: while enabled it follows the score manager's score
/// and unlocks every achievement whose `scoreToUnlock` is reached, for good (integer 1 under
/// "BRENVIK_ACHIEVEMENT_" + name in the preference store). At its start it also unlocks what the
/// stored best score has already reached. Nothing while `disable`.
class AchievementUnlocker : public engine::Component {
  public:
    static constexpr const char* PPK_PREFIX = "BRENVIK_ACHIEVEMENT_";

    bool disable = false;
    std::vector<ScoreAchievement> achievements;

    /// Unlocks what `score` reaches.
    void CheckScore(int score);
    static bool IsUnlocked(const engine::Prefs& prefs, const std::string& achievementName);

  protected:
    void onEnable() override;
    void onStart() override;
    void onDisable() override;

  private:
    /// Whether an achievement is unlocked, kept between store writes (asked at every score).
    bool unlocked(const std::string& achievementName);

    engine::Event<int>::Token subscription_ = 0;
    std::vector<engine::CachedPref> marks_;  ///< by key, in the order first asked
};

}  // namespace Brenvik
