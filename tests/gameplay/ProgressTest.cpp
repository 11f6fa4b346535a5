// The progress records written at the completion of a quest level.

#include <gtest/gtest.h>

#include <ostream>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "gameplay/GameManager.h"
#include "support/CoinManager.h"

namespace {

// One call of CheckAndSaveLevel with the stored lists before and after. Lists are level numbers
// each followed by a semicolon, and `key` is the argument that selects which list the level goes
// into.
struct SaveCase {
    const char* name;
    const char* solvedBefore;
    const char* starBefore;
    int level;
    const char* key;
    const char* solvedAfter;
    const char* starAfter;
    int maxAfter;  // 0: not written
    int coins;
};

// Test names show the case's name, not the bytes of the case.
inline void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

class CheckAndSaveLevel : public ::testing::TestWithParam<SaveCase> {};

}  // namespace

TEST_P(CheckAndSaveLevel, AddsTheLevelOnceAndKeepsTheHighestSolved) {
    const SaveCase& c = GetParam();
    // The level number and the coin manager live in statics that outlast a test, so they are
    // cleared before the case is set up.
    GameManager::resetStatics();
    Brenvik::CoinManager::resetStatics();
    engine::Runtime rt;
    rt.prefs().setString(GameManager::LEVEL_SOLVED, c.solvedBefore);
    rt.prefs().setString(GameManager::LEVEL_HAS_STAR, c.starBefore);
    // The coin manager has to exist before the call, as the coins are read back through its
    // Instance().
    rt.scene().create("Coins").add<Brenvik::CoinManager>();
    GameManager& gm = rt.scene().create("GameManager").add<GameManager>();
    // The method takes only the key; the level to record comes from this static.
    GameManager::levelLoaded = c.level;

    gm.CheckAndSaveLevel(c.key);

    EXPECT_EQ(rt.prefs().getString(GameManager::LEVEL_SOLVED), c.solvedAfter);
    EXPECT_EQ(rt.prefs().getString(GameManager::LEVEL_HAS_STAR), c.starAfter);
    // A key that was never written reads as 0, which is how star cases show that the maximum is
    // left alone.
    EXPECT_EQ(rt.prefs().getInt(GameManager::MAX_LEVEL_SOLVED), c.maxAfter);
    EXPECT_EQ(Brenvik::CoinManager::Instance()->Coins(), c.coins);
    GameManager::resetStatics();
}

// Unreadable items stay in the text but don't count: "x;2;" with level 2 is unchanged and gives a
// maximum of 2, and 99999999999 doesn't fit a 32-bit int. A missing last semicolon is restored, so
// "1;2" plus 3 becomes "1;2;3;". The maximum never drops below 1 on a solve, as "-4;" plus 0
// shows.
INSTANTIATE_TEST_SUITE_P(
    Records, CheckAndSaveLevel,
    ::testing::Values(
        SaveCase{"FirstSolve", "", "", 1, "LevelSolved", "1;", "", 1, 0},
        SaveCase{"SolveAgain", "1;", "", 1, "LevelSolved", "1;", "", 1, 0},
        SaveCase{"MaxIsTheLargestNotTheLast", "5;2;", "", 3, "LevelSolved", "5;2;3;", "", 5, 0},
        SaveCase{"FirstStarAddsACoin", "1;", "", 1, "LevelHasStar", "1;", "1;", 0, 1},
        SaveCase{"StarAgainAddsNothing", "1;", "1;", 1, "LevelHasStar", "1;", "1;", 0, 0},
        SaveCase{"KeyIsCaseSensitive", "", "", 2, "levelhasstar", "", "", 0, 0},
        SaveCase{"ItemThatIsNotANumberIsSkipped", "x;2;", "", 2, "LevelSolved", "x;2;", "", 2, 0},
        SaveCase{"OnlyItemsThatAreNotNumbers", "abc;;", "", 4, "LevelSolved", "abc;;4;", "", 4, 0},
        SaveCase{"NumberTooLargeIsSkipped", "99999999999;", "", 1, "LevelSolved", "99999999999;1;",
                 "", 1, 0},
        SaveCase{"ListWithoutItsLastTerminator", "1;2", "", 3, "LevelSolved", "1;2;3;", "", 3, 0},
        SaveCase{"NegativeItemsLeaveMaxAtOne", "-4;", "", 0, "LevelSolved", "-4;0;", "", 1, 0},
        // Read as the level grid reads it: a star already recorded with a stray line break is
        // found, so no second coin.
        SaveCase{"ItemsReadAsTheGridReadsThem", "3;", "3\n;", 3, "LevelHasStar", "3;", "3\n;", 0,
                 0}),
    [](const auto& info) { return std::string(info.param.name); });
