#pragma once
// The player's own settings beside sound and music: reduced motion, high contrast, larger text;
// and the reset of progress that keeps them.

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Prefs;
class Runtime;
}  // namespace engine

/// Each setting is an integer of the preference store, 1 for on, absent or 0 for off.
class PlayerSettings {
  public:
    static constexpr const char* REDUCED_MOTION_KEY = "ReducedMotion";
    static constexpr const char* HIGH_CONTRAST_KEY = "HighContrast";
    static constexpr const char* LARGER_TEXT_KEY = "LargerText";
    /// The size of text when larger text is on.
    static constexpr float kLargerTextScale = 1.2f;

    static bool on(const engine::Prefs& prefs, const char* key);
    /// Turns the setting over and applies the settings to the runtime.
    static void toggle(engine::Runtime& runtime, const char* key);
    /// Makes the runtime's Presentation follow the stored settings (each scene does at its
    /// start, so a setting stays across restarts).
    static void apply(engine::Runtime& runtime);

    /// The background colours of a scene: `curated`, or under high contrast near-black (the
    /// last colour stays the spare one, never drawn).
    static std::vector<engine::Color> backgrounds(const engine::Prefs& prefs,
                                                  std::vector<engine::Color> curated);
    static std::vector<engine::Color> highContrastBackgrounds();

    /// Deletes the player's progress (levels, stars, scores, coins, achievements, seen hints,
    /// games played) in one transaction; sound, music, these settings and the device's
    /// identifier stay.
    static void resetProgress(engine::Prefs& prefs);
    /// The keys a reset keeps.
    static bool keptByReset(const std::string& key);
};
