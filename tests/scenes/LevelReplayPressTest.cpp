// The level grid's long press watches the best replay kept of the level held.

#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/UiSystem.h"
#include "gameplay/GameManager.h"
#include "levels/LevelFile.h"
#include "levels/ReplayStore.h"
#include "levels/ShareCode.h"
#include "scenes/LevelReplayPress.h"
#include "scenes/ReplayRecorder.h"
#include "support/PlayerNotice.h"
#include "tests/testkit/MenuRun.h"
#include "tickshot/Version.h"

namespace {

TEST(LevelReplayPress, AHeldLevelWatchesItsBestReplayOrSaysThereIsNone) {
    MenuRun run(3);
    run.rt.services().set<ReplayRecorder>(std::make_shared<ReplayRecorder>(run.rt));
    Replay best;
    best.version = TICKSHOT_VERSION;
    best.level = 1;
    best.record = ShareCode::encode(LevelFile::readRecord(LevelFile::split(levelText(3))[0]));
    best.solved = true;
    best.frames = 300;
    ReplayStore::offer(run.rt.prefs(), best);
    run.rt.prefs().setString("LevelSolved", "1;2;");
    run.rt.prefs().setInt("MaxLevelSolved", 2);
    run.start();
    ASSERT_TRUE(run.press(run.button("btnLevelMode")).pressed());
    run.step(30);

    auto hold = [&run](int level, int frames) {
        engine::Vec2 centre;
        ASSERT_TRUE(engine::UiSystem::centreOf(run.levelButton(level), centre));
        run.ui.pointerDown(run.rt.scene(), centre);
        run.step(frames);
    };
    // Level 2 has no replay: held, the player is told, and nothing starts.
    hold(2, 45);
    EXPECT_EQ(Brenvik::PlayerNotice::of(run.rt).current(run.rt.time().realTimeSinceStart()),
              "No replay of level 2 yet: solve it to keep one");
    EXPECT_EQ(run.rt.activeSceneName(), "FirstScene");
    run.ui.cancel(run.rt.scene());
    run.step();

    // Level 1 held less than the long press: still the grid.
    hold(1, 20);
    EXPECT_EQ(run.rt.activeSceneName(), "FirstScene");
    run.step(25);
    EXPECT_EQ(run.rt.activeSceneName(), "GameScene");
    EXPECT_EQ(GameManager::gameMode, GameMode::Quest);
    EXPECT_EQ(GameManager::levelLoaded, 1);
}

}  // namespace
