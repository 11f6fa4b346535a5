#pragma once
// One score achievement: its name and the score that unlocks it.

#include <string>

namespace Brenvik {

struct ScoreAchievement {
    std::string achievementName;
    /// Points in one endless game.
    int scoreToUnlock = 0;
};

}  // namespace Brenvik
