// First-time hints on the play screen: each shows once per player, until the next press, and is
// remembered in the preference store across runs.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Object.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "screens/FirstTimeHints.h"
#include "tests/testkit/GameRun.h"
#include "tests/testkit/ListedLevels.h"
#include "tests/testkit/TestSupport.h"

namespace {

struct HintRun {
    GameRun run;
    explicit HintRun(const std::string& store) : run(7, engine::Prefs::open(store)) {}

    void quest(const LevelData& level) {
        GameManager::gameMode = GameMode::Quest;
        GameManager::levelLoaded = level.levelNumber;
        ListedLevels::install(run.rt, {level});
        run.load();
        run.step();
    }
    FirstTimeHints& hints() { return *run.rt.scene().find<FirstTimeHints>(true); }
    // The hint on screen: its text, or "" when none shows.
    std::string shown() {
        FirstTimeHints& h = hints();
        if (!h.banner || !h.banner->activeInHierarchy()) return "";
        return h.label->text;
    }
};

LevelData levelWith(int number, ClockType type) {
    return makeLevel(number, 30.0f, {clockAt(0.0f, -2.4f, true), clockAt(0.0f, 1.2f, false, type)});
}

TEST(FirstTimeHints, TheFirstLevelSaysHowToShootOnceAndAPressDismissesIt) {
    test_support::TempDir dir;
    const std::string store = dir / "prefs.sqlite";
    {
        HintRun h(store);
        h.quest(levelWith(1, ClockType::NORMAL));
        EXPECT_EQ(h.shown(), FirstTimeHints::textOf(FirstTimeHints::SHOOT_HINT));
        h.run.step(30);
        EXPECT_NE(h.shown(), "") << "a hint stays until a press";
        h.run.pressKey(engine::Key::Return);
        h.run.step();
        EXPECT_EQ(h.shown(), "");
        EXPECT_EQ(h.run.rt.prefs().getInt("HintSeen_shoot", 0), 1);
        // The marks are kept between frames, yet one taken out of the store straight away (a
        // progress reset) brings its hint back at the next frame.
        h.run.rt.prefs().deleteKey("HintSeen_shoot");
        h.run.step();
        EXPECT_EQ(h.shown(), FirstTimeHints::textOf(FirstTimeHints::SHOOT_HINT));
        h.run.pressKey(engine::Key::Return);
        h.run.step();
    }
    // Another run of level 1 by the same player: no hint.
    HintRun again(store);
    again.quest(levelWith(1, ClockType::NORMAL));
    again.run.step(10);
    EXPECT_EQ(again.shown(), "");
}

TEST(FirstTimeHints, EachSpecialClockIsExplainedTheFirstTimeItStandsOnTheField) {
    test_support::TempDir dir;
    const std::string store = dir / "prefs.sqlite";
    for (ClockType type : {ClockType::BIG_BULLET, ClockType::FILL_GRID, ClockType::SPEED_UP,
                           ClockType::SPEED_DOWN, ClockType::WALL}) {
        SCOPED_TRACE(toString(type));
        const std::string text = FirstTimeHints::textOf(toString(type));
        EXPECT_FALSE(text.empty());
        {
            HintRun h(store);
            h.quest(levelWith(4, type));
            EXPECT_EQ(h.shown(), text);
            // The press that dismisses it is a press of the game too: the shot is fired.
            ASSERT_TRUE(h.run.shootWhenAimed());
            h.run.step();
            EXPECT_EQ(h.shown(), "");
        }
        HintRun again(store);
        again.quest(levelWith(4, type));
        again.run.step(5);
        EXPECT_EQ(again.shown(), "");
    }
}

TEST(FirstTimeHints, NoHintInLaterLevelsOfNormalClocksAndNoneOverAnEndPanel) {
    test_support::TempDir dir;
    HintRun h(dir / "prefs.sqlite");
    h.quest(levelWith(2, ClockType::NORMAL));
    h.run.step(10);
    EXPECT_EQ(h.shown(), "");

    HintRun lost(dir / "other.sqlite");
    lost.quest(levelWith(1, ClockType::NORMAL));
    ASSERT_NE(lost.shown(), "");
    lost.run.gm().gameOver = true;  // the panel comes up without a press
    lost.run.step(3);
    EXPECT_EQ(lost.shown(), "");
}

}  // namespace
