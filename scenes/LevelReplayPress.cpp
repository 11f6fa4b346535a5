/*
 * Turns a long press in the level grid into a replay. Each frame the update looks for a held level
 * button and times how long the same level stays held. At the limit it answers once: it hands the
 * level's best stored replay to the ReplayRecorder, or tells the player why there is nothing to
 * watch.
 */
#include "scenes/LevelReplayPress.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "levels/ReplayStore.h"
#include "scenes/ReplayRecorder.h"
#include "screens/LevelButtonController.h"
#include "support/PlayerNotice.h"

void LevelReplayPress::build(engine::Scene& scene) {
    if (ReplayRecorder::of(scene.runtime()))
        scene.create("LevelReplayPress").add<LevelReplayPress>();
}

void LevelReplayPress::onUpdate() {
    ReplayRecorder* recorder = ReplayRecorder::of(runtime());
    if (!recorder) return;
    int level = 0;
    // The first held button counts; one without a level number gives 0, which is treated as no
    // button.
    for (LevelButtonController* c : scene().findAll<LevelButtonController>()) {
        const engine::Button* button = c->object().get<engine::Button>();
        if (button && button->held()) {
            level = c->levelNumber().value_or(0);
            break;
        }
    }
    const double now = runtime().time().realTimeSinceStart();
    // No level, or another one than last frame, starts the count again. Level 7 pressed at 10.0 s
    // returns here, still waits at 10.5 s and is answered by 10.7 s.
    if (level == 0 || level != heldLevel_) {
        heldLevel_ = level;
        heldSince_ = now;
        answered_ = false;
        return;
    }
    if (answered_ || now - heldSince_ < kHoldSeconds) return;
    // Set before the lookup, so a damaged or missing replay is reported once per hold and not
    // every frame.
    answered_ = true;
    const std::string name = "level " + std::to_string(level);
    std::optional<Replay> best;
    try {
        best = ReplayStore::best(runtime().prefs(), level);
    } catch (const std::exception& e) {
        Brenvik::PlayerNotice::tell(runtime(),
                                    "The replay of " + name + " is damaged: " + e.what());
        return;
    }
    if (!best) {
        Brenvik::PlayerNotice::tell(runtime(),
                                    "No replay of " + name + " yet: solve it to keep one");
        return;
    }
    if (const std::string why = recorder->refusal(*best); !why.empty()) {
        Brenvik::PlayerNotice::tell(runtime(), "The replay of " + name + " cannot play: " + why);
        return;
    }
    recorder->watch(*best);
}
