// The pause of a game: the pause key (a pad's Start) stops the game where it stands and shows the
// pause panel; the ways back into the game and out to the menu.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "gameplay/GameManager.h"
#include "screens/PauseMenu.h"
#include "tests/testkit/GameRun.h"
#include "tests/testkit/ListedLevels.h"

namespace {

engine::Button& buttonNamed(GameRun& run, const std::string& name) {
    return *run.rt.scene().findObject(name, true)->get<engine::Button>();
}

bool pauseShown(GameRun& run) {
    return run.rt.scene().findObject("pauseUI", true)->activeInHierarchy();
}

// Paused: the panel shows, the game's time and the shooting clock's arrow stand, and no shot
// goes by the shoot button (behind the cover) or by a call to shoot (space presses Resume).
void expectStandsStill(GameRun& run) {
    ASSERT_TRUE(pauseShown(run));
    EXPECT_EQ(run.gm().gameState(), GameState::Paused);
    EXPECT_EQ(run.rt.time().timeScale(), 0.0f);
    const double time = run.rt.time().time();
    ASSERT_NE(run.shooter(), nullptr);
    const engine::Vec2 aim = run.shooter()->ShootingDirection();
    run.step(60);
    EXPECT_FALSE(run.press(*run.ui().btnShoot).pressed());
    run.gm().HandleShootButton();
    run.step();
    EXPECT_FALSE(run.bulletInFlight());
    EXPECT_EQ(run.rt.time().time(), time);
    EXPECT_EQ(run.shooter()->ShootingDirection().x, aim.x);
    EXPECT_EQ(run.shooter()->ShootingDirection().y, aim.y);
}

void expectPlaying(GameRun& run) {
    EXPECT_FALSE(pauseShown(run));
    EXPECT_EQ(run.gm().gameState(), GameState::Playing);
    EXPECT_EQ(run.rt.time().timeScale(), 1.0f);
}

TEST(PauseMenu, ThePauseKeyStopsTheGameAndEachWayBackPlaysItOn) {
    struct Case {
        const char* what;
        engine::Key key;  ///< pressed while paused; Count for a tap on Resume
    };
    const Case cases[] = {
        {"the pause key again", engine::Key::Pause},
        {"the back key", engine::Key::Escape},
        {"Enter (the focus is on Resume)", engine::Key::Return},
        {"space (a pad's A) presses the focused Resume", engine::Key::Space},
        {"a tap on Resume", engine::Key::Count},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameRun run;
        GameManager::gameMode = GameMode::Endless;
        run.load();
        run.step(90);
        ASSERT_EQ(run.gm().gameState(), GameState::Playing);
        run.pressKey(engine::Key::Pause);
        expectStandsStill(run);
        if (c.key == engine::Key::Count)
            ASSERT_TRUE(run.press(buttonNamed(run, "btnResume")).pressed());
        else
            run.pressKey(c.key);
        expectPlaying(run);
        EXPECT_EQ(run.rt.activeSceneName(), "GameScene");
        // Shooting works again.
        ASSERT_TRUE(run.shootWhenAimed());
        EXPECT_TRUE(run.bulletInFlight());
    }
}

TEST(PauseMenu, MenuLeavesForTheMenuWithTheTimeRunningAgain) {
    GameRun run;
    GameManager::gameMode = GameMode::Endless;
    run.load();
    run.step(90);
    run.pressKey(engine::Key::Pause);
    ASSERT_TRUE(pauseShown(run));
    ASSERT_TRUE(run.press(buttonNamed(run, "btnMenu")).pressed());
    run.step();
    EXPECT_EQ(run.rt.activeSceneName(), "FirstScene");
    EXPECT_EQ(run.rt.time().timeScale(), 1.0f);
}

TEST(PauseMenu, NothingPausesOverAnEndPanel) {
    GameRun run;
    GameManager::gameMode = GameMode::Quest;
    GameManager::levelLoaded = 1;
    ListedLevels::install(run.rt,
                          {makeLevel(1, 30.0f, {clockAt(0.0f, -2.4f, true), clockAt(0.0f, 1.2f)})});
    run.load();
    run.step();
    ASSERT_TRUE(run.shootWhenAimed(/*miss=*/true));
    run.resolveShot();
    for (int i = 0; i < 300 && !run.ui().endPanelShown(); ++i) run.step();
    ASSERT_TRUE(run.ui().endPanelShown());
    run.pressKey(engine::Key::Pause);
    EXPECT_FALSE(pauseShown(run));
    EXPECT_EQ(run.rt.time().timeScale(), 1.0f);
    EXPECT_NE(run.gm().gameState(), GameState::Paused);
}

}  // namespace
