/*
 * Writes the state of the score achievements into a fixed set of text rows whenever the panel is
 * enabled. Row and achievement are matched by index, and the unlocked state is read from the
 * preference store on each refresh.
 */
#include "screens/AchievementsPanel.h"

#include "engine/core/Runtime.h"
#include "engine/ui/Text.h"
#include "support/AchievementUnlocker.h"

void AchievementsPanel::onEnable() { Refresh(); }

void AchievementsPanel::Refresh() {
    const Brenvik::AchievementUnlocker* source = unlocker.get();
    for (size_t i = 0; i < rows.size(); ++i) {
        engine::Text* row = rows[i].get();
        if (!row) continue;
        // Rows beyond the list, or all rows without an unlocker, are blanked so that no old text
        // remains. Achievements beyond the last row are not shown.
        if (!source || i >= source->achievements.size()) {
            row->text = "";
            continue;
        }
        const Brenvik::ScoreAchievement& a = source->achievements[i];
        const bool unlocked =
            Brenvik::AchievementUnlocker::IsUnlocked(runtime().prefs(), a.achievementName);
        row->text = a.achievementName + " (" + std::to_string(a.scoreToUnlock) +
                    " points): " + (unlocked ? "unlocked" : "locked");
        row->color = unlocked ? unlockedColor : lockedColor;
    }
}
