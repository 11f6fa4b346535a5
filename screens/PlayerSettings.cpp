/*
 * Reads and flips on/off settings kept in the preferences, passes them to the shared presentation,
 * picks the background list and clears progress. A flip is stored first and then applied by
 * reading the store again, so the store stays the one source.
 */
#include "screens/PlayerSettings.h"

#include "engine/core/Presentation.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "framework/MUV_Server.h"
#include "support/SoundManager.h"

// A missing key reads as 0, so a setting is off until 1 is stored.
bool PlayerSettings::on(const engine::Prefs& prefs, const char* key) {
    return prefs.getInt(key, 0) == 1;
}

void PlayerSettings::toggle(engine::Runtime& runtime, const char* key) {
    engine::Prefs& prefs = runtime.prefs();
    prefs.setInt(key, on(prefs, key) ? 0 : 1);
    apply(runtime);
}

// High contrast is not applied here; it takes effect through the choice of background list.
void PlayerSettings::apply(engine::Runtime& runtime) {
    const engine::Prefs& prefs = runtime.prefs();
    engine::Presentation& look = engine::Presentation::of(runtime);
    look.reducedMotion = on(prefs, REDUCED_MOTION_KEY);
    look.textScale = on(prefs, LARGER_TEXT_KEY) ? kLargerTextScale : 1.0f;
}

std::vector<engine::Color> PlayerSettings::backgrounds(const engine::Prefs& prefs,
                                                       std::vector<engine::Color> curated) {
    return on(prefs, HIGH_CONTRAST_KEY) ? highContrastBackgrounds() : curated;
}

std::vector<engine::Color> PlayerSettings::highContrastBackgrounds() {
    // White on it reads at 18:1; the clock faces stand out as much.
    return {engine::Color::hex(0x101014), engine::Color::hex(0x000000)};
}

// A list of exceptions: a new setting's key must be added here, or a progress reset deletes it.
bool PlayerSettings::keptByReset(const std::string& key) {
    return key == Brenvik::SoundManager::MUTE_PREF_KEY ||
           key == Brenvik::SoundManager::MUSIC_PREF_KEY || key == REDUCED_MOTION_KEY ||
           key == HIGH_CONTRAST_KEY || key == LARGER_TEXT_KEY ||
           key == Corvander::MUV_Server::kDeviceIdKey;
}

void PlayerSettings::resetProgress(engine::Prefs& prefs) {
    prefs.transaction([&prefs] {
        for (const std::string& key : prefs.keys())
            if (!keptByReset(key)) prefs.deleteKey(key);
    });
}
