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

/// Records levels 1..count as solved, so that the grid opens them.
void solveFirstLevels(MenuRun& run, int count) {
    std::string solved;
    for (int n = 1; n <= count; ++n) solved += std::to_string(n) + ";";
    run.rt.prefs().setString("LevelSolved", solved);
    run.rt.prefs().setInt("MaxLevelSolved", count);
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

    // Enter opens the settings; Escape closes them and the focus comes back to Settings.
    run.pressKey(engine::Key::Left);
    run.pressKey(engine::Key::Return);
    EXPECT_TRUE(run.menu().settingUI->activeSelf());
    run.step();
    EXPECT_NE(focusedName(run.rt), "btnSetting") << "a covered button keeps no focus";
    run.pressKey(engine::Key::Escape);
    EXPECT_FALSE(run.menu().settingUI->activeSelf());
    run.step();
    EXPECT_EQ(focusedName(run.rt), "btnSetting");
    run.pressKey(engine::Key::Up);
    run.pressKey(engine::Key::Up);

    // Quest, then the grid: the focus goes to level 1, the only open level; Enter starts it.
    run.pressKey(engine::Key::Return);
    ASSERT_TRUE(run.menu().levelScrollView->activeSelf());
    run.step();
    ASSERT_NE(focusOf(run.rt).focused(), nullptr);
    EXPECT_EQ(&focusOf(run.rt).focused()->object(), &run.levelButton(1));
    run.pressKey(engine::Key::Return);
    EXPECT_EQ(run.rt.activeSceneName(), "GameScene");
    EXPECT_EQ(GameManager::levelLoaded, 1);
    // On the keyboard still: the play screen shows its focus at once, on the shoot button.
    run.step(2);
    EXPECT_TRUE(focusOf(run.rt).focusShown());
    EXPECT_EQ(focusedName(run.rt), "btnShoot");
    EXPECT_TRUE(run.rt.scene().findObject("FocusRing")) << "the ring is drawn";
}

// Each panel of the menu, opened by keyboard and closed by Escape or its Close button, gives
// the focus back to the button that opened it.
struct PanelCase {
    const char* opener;
    const char* closer;  ///< "" closes by Escape
};

class MenuPanelFocus : public ::testing::TestWithParam<PanelCase> {};

TEST_P(MenuPanelFocus, ClosingGivesTheFocusBackToItsOpener) {
    MenuRun run(30);
    run.start();
    run.pressKey(engine::Key::Down);  // shows the focus
    for (int i = 0; i < 12 && focusedName(run.rt) != GetParam().opener; ++i)
        run.pressKey(engine::Key::Tab);
    ASSERT_EQ(focusedName(run.rt), GetParam().opener);
    run.pressKey(engine::Key::Return);
    run.step();
    ASSERT_NE(focusedName(run.rt), GetParam().opener) << "the panel took the focus";
    if (*GetParam().closer) {
        for (int i = 0; i < 40 && focusedName(run.rt) != GetParam().closer; ++i)
            run.pressKey(engine::Key::Tab);
        ASSERT_EQ(focusedName(run.rt), GetParam().closer);
        run.pressKey(engine::Key::Return);
    } else {
        run.pressKey(engine::Key::Escape);
    }
    run.step(2);
    EXPECT_EQ(focusedName(run.rt), GetParam().opener);
}

INSTANTIATE_TEST_SUITE_P(
    Panels, MenuPanelFocus,
    ::testing::Values(PanelCase{"btnSetting", ""}, PanelCase{"btnLeaderboard", ""},
                      PanelCase{"btnAchievement", ""}, PanelCase{"btnLevelMode", ""},
                      PanelCase{"btnLevelMode", "btnExitLevelChooser"}),
    [](const auto& info) {
        return std::string(info.param.opener + 3) + (*info.param.closer ? "ByClose" : "ByEscape");
    });

// Page Down pressed while the grid still glides to a page turns on from that page: no key is
// lost to the snap.
TEST(KeyboardPlay, PageKeysDuringTheSnapTurnOnFromItsPage) {
    MenuRun run(40);
    run.start();
    ASSERT_TRUE(run.press(run.button("btnLevelMode")));
    run.step();
    const float step = run.pageStep();
    struct Case {
        engine::Key first, second;
        float page;
    };
    for (const Case c : {Case{engine::Key::PageDown, engine::Key::PageDown, 2.0f},
                         Case{engine::Key::PageUp, engine::Key::PageUp, 0.0f},
                         Case{engine::Key::PageDown, engine::Key::PageUp, 0.0f}}) {
        run.pressKey(c.first);
        run.step(3);  // well inside the 0.3 s snap
        run.pressKey(c.second);
        run.step(40);
        EXPECT_FLOAT_EQ(run.content().anchoredPosition().x, -c.page * step) << c.page;
    }
}

TEST(KeyboardPlay, TheGridMovesByArrowsAndTurnsByPageKeys) {
    MenuRun run(30);
    solveFirstLevels(run, 27);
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
    run.pressKey(engine::Key::Return);
    EXPECT_EQ(run.rt.activeSceneName(), "GameScene");
    EXPECT_GE(GameManager::levelLoaded, 25);
}

TEST(KeyboardPlay, ThePointerHidesTheRingAndTheNextKeyShowsItWhereItWas) {
    MenuRun run(30);
    run.start();
    engine::FocusNavigator& focus = focusOf(run.rt);
    auto ringShown = [&run] {
        engine::Object* ring = run.rt.scene().findObject("FocusRing", true);
        return ring && ring->activeSelf();
    };
    run.pressKey(engine::Key::Down);
    run.pressKey(engine::Key::Down);
    ASSERT_EQ(focusedName(run.rt), "btnSurvivalMode");
    ASSERT_TRUE(ringShown());

    // A tap on the background, then a click that opens and one that closes the settings.
    run.ui.queueClick({540.0f, 1500.0f});
    run.step(2);
    EXPECT_FALSE(focus.focusShown());
    EXPECT_FALSE(ringShown()) << "a tap hides the ring";
    run.pressKey(engine::Key::Down);
    EXPECT_TRUE(ringShown());
    EXPECT_EQ(focusedName(run.rt), "btnSurvivalMode") << "shown where it was, not moved";

    ASSERT_TRUE(run.press(run.button("btnSetting")));
    run.step();
    EXPECT_FALSE(ringShown()) << "a pressed button hides it too";
    ASSERT_TRUE(run.press(run.button("btnExitSettings")));
    run.step(3);
    EXPECT_FALSE(ringShown()) << "it stays hidden while the pointer is in use";
    run.pressKey(engine::Key::Tab);
    EXPECT_TRUE(ringShown());
}

TEST(KeyboardPlay, AnArrowAtTheGridsEdgeTurnsThePage) {
    MenuRun run(30);
    solveFirstLevels(run, 27);
    run.start();
    run.pressKey(engine::Key::Down);  // Quest
    run.pressKey(engine::Key::Return);
    run.step();
    auto focusedLevel = [&run]() -> engine::Object* {
        engine::Button* b = focusOf(run.rt).focused();
        return b ? &b->object() : nullptr;
    };
    // To level 1: left along the row, then up the column.
    for (int i = 0; i < 3; ++i) run.pressKey(engine::Key::Left);
    for (int i = 0; i < 4 && focusedLevel() != &run.levelButton(1); ++i)
        run.pressKey(engine::Key::Up);
    ASSERT_EQ(focusedLevel(), &run.levelButton(1));
    const float step = run.pageStep();

    struct Move {
        engine::Key key;
        int level;   ///< focused afterwards
        float page;  ///< in view afterwards
    };
    const Move moves[] = {
        {engine::Key::Right, 2, 0},  {engine::Key::Right, 3, 0},
        {engine::Key::Right, 13, 1},  // past the edge: the next page, the same row
        {engine::Key::Down, 16, 1},  {engine::Key::Left, 6, 0},  // back, the same row
        {engine::Key::Left, 5, 0},   {engine::Key::Left, 4, 0},
        {engine::Key::Left, 4, 0},  // no page before the first
    };
    for (const Move& m : moves) {
        SCOPED_TRACE("to level " + std::to_string(m.level));
        run.pressKey(m.key);
        run.step(30);
        EXPECT_FLOAT_EQ(run.content().anchoredPosition().x, -m.page * step);
        EXPECT_EQ(focusedLevel(), &run.levelButton(m.level));
        EXPECT_TRUE(focusOf(run.rt).focusShown());
        EXPECT_TRUE(run.rt.scene().findObject("FocusRing", true)->activeSelf());
    }
    // The last page: 28 is open, 29 and 30 locked; nothing past its edge.
    for (int i = 0; i < 2; ++i) {
        run.pressKey(engine::Key::PageDown);
        run.step(30);
    }
    run.pressKey(engine::Key::Right);
    run.step(30);
    EXPECT_FLOAT_EQ(run.content().anchoredPosition().x, -2 * step);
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
