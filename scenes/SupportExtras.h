#pragma once
// The app identity, premium flag, local leaderboard and achievements every scene holds.

namespace engine {
class Scene;
}
namespace Brenvik {
class ScoreReporter;
class AchievementUnlocker;
}  // namespace Brenvik

/// What a scene's screens reach of the support extras.
struct SupportExtras {
    Brenvik::ScoreReporter* scoreReporter = nullptr;
    Brenvik::AchievementUnlocker* achievementUnlocker = nullptr;
};

/// Adds AppInfo (its values read from the build's file, once per run), PremiumFeaturesManager,
/// the endless leaderboard's reporter and the score achievements.
SupportExtras buildSupportExtras(engine::Scene& scene);
