/*
 * Compares scores with the configured thresholds and records what is reached in the preference
 * store. Scores come into CheckScore by two ways: the score manager's event while the component is
 * enabled, and its high score at the start step.
 */
#include "support/AchievementUnlocker.h"

#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "support/PlayerNotice.h"
#include "support/ScoreManager.h"

namespace Brenvik {

bool AchievementUnlocker::IsUnlocked(const engine::Prefs& prefs,
                                     const std::string& achievementName) {
    // Only exactly 1 counts as unlocked; an absent key reads as 0.
    return prefs.getInt(PPK_PREFIX + achievementName, 0) == 1;
}

bool AchievementUnlocker::unlocked(const std::string& achievementName) {
    const std::string key = PPK_PREFIX + achievementName;
    for (const engine::CachedPref& mark : marks_)
        if (mark.key() == key) return mark.get(runtime().prefs()) == 1;
    // First question about this name: its mark is added here, so later scores find it in the loop
    // above.
    return marks_.emplace_back(key, 0).get(runtime().prefs()) == 1;
}

void AchievementUnlocker::CheckScore(int score) {
    if (disable) return;
    engine::Prefs& prefs = runtime().prefs();
    for (const ScoreAchievement& a : achievements) {
        if (score < a.scoreToUnlock || unlocked(a.achievementName)) continue;
        prefs.setInt(PPK_PREFIX + a.achievementName, 1);
        PlayerNotice::tell(runtime(), "Achievement reached: " + a.achievementName + " (" +
                                          std::to_string(a.scoreToUnlock) + " points)");
        if (runtime().telemetry().enabled())
            runtime().telemetry().emit("achievement", {{"name", a.achievementName}});
    }
}

void AchievementUnlocker::onEnable() {
    // The handler holds a Ref instead of a bare pointer, so a call after the component is gone
    // does nothing.
    engine::Ref<AchievementUnlocker> self(this);
    subscription_ = ScoreManager::ScoreUpdated.subscribe([self](int score) {
        if (self) self->CheckScore(score);
    });
}

void AchievementUnlocker::onStart() {
    if (ScoreManager* scores = ScoreManager::Instance().get()) CheckScore(scores->HighScore());
}

void AchievementUnlocker::onDisable() {
    ScoreManager::ScoreUpdated.unsubscribe(subscription_);
    subscription_ = 0;
}

}  // namespace Brenvik
