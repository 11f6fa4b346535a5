// The whole game by keyboard alone: a visible focus that arrows and Tab move, Enter to press,
// the level grid by arrows and pages, the end panels' main action by default.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/GameManager.h"
#include "screens/LevelScroller.h"
#include "screens/LevelSelectionUI.h"
#include "tests/testkit/GameRun.h"
#include "tests/testkit/ListedLevels.h"
#include "tests/testkit/MenuRun.h"

namespace {

engine::FocusNavigator& focusOf(engine::Runtime& rt) {
    return *rt.scene().find<engine::FocusNavigator>();
}

std::string focusedName(engine::Runtime& rt) {
    engine::Button* b = focusOf(rt).focused();
    return b ? b->object().name() : "";
}

TEST(KeyboardPlay, TheMenuByArrowsTabAndEnter) {
    MenuRun run(30);
    run.start();
    EXPECT_FALSE(focusOf(run.rt).focusShown()) << "no focus drawn before a key";
    run.pressKey(engine::Key::Down);  // the first key shows the focus where it starts
    EXPECT_TRUE(focusOf(run.rt).focusShown());
    EXPECT_EQ(focusedName(run.rt), "btnLevelMode");
    EXPECT_TRUE(run.rt.scene().findObject("FocusRing")) << "the ring is drawn";
    run.pressKey(engine::Key::Down);
    EXPECT_EQ(focusedName(run.rt), "btnSurvivalMode");
    run.pressKey(engine::Key::Down);
    EXPECT_EQ(focusedName(run.rt), "btnLeaderboard");  // the middle of the bottom row
    run.pressKey(engine::Key::Left);
    EXPECT_EQ(focusedName(run.rt), "btnSetting");
    run.pressKey(engine::Key::Tab);
    EXPECT_EQ(focusedName(run.rt), "btnLeaderboard");

    // Enter opens the settings; Escape closes them and the focus comes back to Quest.
    run.pressKey(engine::Key::Left);
    run.pressKey(engine::Key::Return);
    EXPECT_TRUE(run.menu().settingUI->activeSelf());
    run.step();
    EXPECT_NE(focusedName(run.rt), "btnSetting") << "a covered button keeps no focus";
    run.pressKey(engine::Key::Escape);
    EXPECT_FALSE(run.menu().settingUI->activeSelf());
    run.step();
    EXPECT_EQ(focusedName(run.rt), "btnLevelMode");

    // Quest, then the grid: the focus goes to level 1, the only open level; Enter starts it.
    run.pressKey(engine::Key::Return);
    ASSERT_TRUE(run.menu().levelScrollView->activeSelf());
    run.step();
    ASSERT_NE(focusOf(run.rt).focused(), nullptr);
    EXPECT_EQ(&focusOf(run.rt).focused()->object(), &run.levelButton(1));
    run.pressKey(engine::Key::Return);
    EXPECT_EQ(run.rt.activeSceneName(), "GameScene");
    EXPECT_EQ(GameManager::levelLoaded, 1);
}

TEST(KeyboardPlay, TheGridMovesByArrowsAndTurnsByPageKeys) {
    MenuRun run(30);
    std::string solved;
    for (int n = 1; n <= 27; ++n) solved += std::to_string(n) + ";";
    run.rt.prefs().setString("LevelSolved", solved);
    run.rt.prefs().setInt("MaxLevelSolved", 27);
    run.start();
    ASSERT_TRUE(run.press(run.button("btnLevelMode")));
    ASSERT_FLOAT_EQ(run.content().anchoredPosition().x, 0.0f) << "opens at the first page";
    run.pressKey(engine::Key::Down);
    engine::Button* first = focusOf(run.rt).focused();
    ASSERT_NE(first, nullptr);
    run.pressKey(engine::Key::Right);
    EXPECT_NE(focusOf(run.rt).focused(), first);

    for (float page : {1.0f, 2.0f, 2.0f}) {  // no page after the last
        run.pressKey(engine::Key::PageDown);
        run.step(30);
        EXPECT_FLOAT_EQ(run.content().anchoredPosition().x, -page * run.pageStep());
    }
    run.pressKey(engine::Key::PageUp);
    run.step(30);
    EXPECT_FLOAT_EQ(run.content().anchoredPosition().x, -run.pageStep());
    run.pressKey(engine::Key::PageDown);
    run.step(30);
    EXPECT_FLOAT_EQ(run.content().anchoredPosition().x, -2 * run.pageStep());

    // The focus is on a level of the page in view: Enter plays it.
    run.pressKey(engine::Key::Left);
    run.pressKey(engine::Key::Return);
    EXPECT_EQ(run.rt.activeSceneName(), "GameScene");
    EXPECT_GE(GameManager::levelLoaded, 25);
}

TEST(KeyboardPlay, EnterTakesTheEndPanelsMainAction) {
    GameRun run;
    GameManager::gameMode = GameMode::Quest;
    GameManager::levelLoaded = 3;
    ListedLevels::install(run.rt,
                          {makeLevel(3, 30.0f, {clockAt(0.0f, -2.4f, true), clockAt(0.0f, 1.2f)}),
                           makeLevel(4, 30.0f, {clockAt(0.0f, -2.4f, true), clockAt(0.0f, 1.2f)})});
    run.load();
    run.step();
    ASSERT_TRUE(run.shootWhenAimed());
    run.resolveShot();
    run.step(3);
    ASSERT_TRUE(run.gm().passLevel);
    run.pressKey(engine::Key::Return);  // the panel's main action: NEXT
    EXPECT_EQ(GameManager::levelLoaded, 4);
}

}  // namespace
