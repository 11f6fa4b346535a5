/*
 * Adds the app identity, the premium flag and the record keeping to a scene, and hands back
 * pointers to the two record components so that the screens can be wired to them. The scene's
 * objects own those components.
 */
#include "scenes/SupportExtras.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "support/AchievementUnlocker.h"
#include "support/AppInfo.h"
#include "support/PremiumFeaturesManager.h"
#include "support/ScoreReporter.h"

SupportExtras buildSupportExtras(engine::Scene& scene) {
    auto& info = scene.create("AppInfo").add<AppInfo>();
    if (!AppInfo::Instance()) {
        std::string problems = info.readValuesFile(scene.runtime().resources());
        // Each newline ends one warning: two ended lines give two log entries, and an empty string
        // gives none.
        for (size_t at = 0, end; (end = problems.find('\n', at)) != std::string::npos; at = end + 1)
            engine::Log::shared().warning(problems.substr(at, end - at));
    }
    scene.create("PremiumFeaturesManager").add<PremiumFeaturesManager>();

    SupportExtras extras;
    engine::Object& records = scene.create("Records");
    extras.scoreReporter = &records.add<Brenvik::ScoreReporter>();
    extras.achievementUnlocker = &records.add<Brenvik::AchievementUnlocker>();
    extras.achievementUnlocker->achievements = {
        {"Warming Up", 10}, {"On a Roll", 25}, {"Sharpshooter", 50}, {"Clockmaster", 100}};
    return extras;
}
