// The progress records written at the completion of a quest level.

#include <gtest/gtest.h>

#include <ostream>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "gameplay/GameManager.h"
#include "levels/ProgressRecords.h"
#include "support/CoinManager.h"

namespace {

struct SaveCase {
    const char* name;
    const char* solvedBefore;
    const char* starBefore;
    int level;
    const char* key;
    const char* solvedAfter;
    const char* starAfter;
    int maxAfter;  // 0: not written
    bool added;
};

// Test names show the case's name, not the bytes of the case.
inline void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

class CheckAndSaveLevel : public ::testing::TestWithParam<SaveCase> {};

}  // namespace

TEST_P(CheckAndSaveLevel, AddsTheLevelOnceAndKeepsTheHighestSolved) {
    const SaveCase& c = GetParam();
    auto prefs = engine::Prefs::openInMemory();
    prefs->setString(ProgressRecords::LEVEL_SOLVED, c.solvedBefore);
    prefs->setString(ProgressRecords::LEVEL_HAS_STAR, c.starBefore);

    EXPECT_EQ(ProgressRecords::CheckAndSaveLevel(*prefs, c.key, c.level), c.added);

    EXPECT_EQ(prefs->getString(ProgressRecords::LEVEL_SOLVED), c.solvedAfter);
    EXPECT_EQ(prefs->getString(ProgressRecords::LEVEL_HAS_STAR), c.starAfter);
    EXPECT_EQ(prefs->getInt(ProgressRecords::MAX_LEVEL_SOLVED), c.maxAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Records, CheckAndSaveLevel,
    ::testing::Values(
        SaveCase{"FirstSolve", "", "", 1, "LevelSolved", "1;", "", 1, true},
        SaveCase{"SolveAgain", "1;", "", 1, "LevelSolved", "1;", "", 1, false},
        SaveCase{"MaxIsTheLargestNotTheLast", "5;2;", "", 3, "LevelSolved", "5;2;3;", "", 5, true},
        SaveCase{"FirstStar", "1;", "", 1, "LevelHasStar", "1;", "1;", 0, true},
        SaveCase{"StarAgainAddsNothing", "1;", "1;", 1, "LevelHasStar", "1;", "1;", 0, false},
        SaveCase{"KeyIsCaseSensitive", "", "", 2, "levelhasstar", "", "", 0, true},
        SaveCase{"ItemThatIsNotANumberIsSkipped", "x;2;", "", 2, "LevelSolved", "x;2;", "", 2,
                 false},
        SaveCase{"OnlyItemsThatAreNotNumbers", "abc;;", "", 4, "LevelSolved", "abc;;4;", "", 4,
                 true},
        SaveCase{"NumberTooLargeIsSkipped", "99999999999;", "", 1, "LevelSolved", "99999999999;1;",
                 "", 1, true},
        SaveCase{"ListWithoutItsLastTerminator", "1;2", "", 3, "LevelSolved", "1;2;3;", "", 3,
                 true},
        SaveCase{"NegativeItemsLeaveMaxAtOne", "-4;", "", 0, "LevelSolved", "-4;0;", "", 1, true},
        // Read as the level grid reads it: a star already recorded with a stray line break is
        // found, so it is not added again (no second coin).
        SaveCase{"ItemsReadAsTheGridReadsThem", "3;", "3\n;", 3, "LevelHasStar", "3;", "3\n;", 0,
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

// The game manager records through the runtime's progress records; a first star earns one coin,
// a star earned again none.
TEST(SaveLevelResult, AFirstStarAddsOneCoin) {
    GameManager::resetStatics();
    Brenvik::CoinManager::resetStatics();
    engine::Runtime rt;
    ProgressRecords::install(rt);
    rt.scene().create("Coins").add<Brenvik::CoinManager>();
    GameManager& gm = rt.scene().create("GameManager").add<GameManager>();
    GameManager::levelLoaded = 4;

    gm.SaveLevelResult(false);
    EXPECT_EQ(Brenvik::CoinManager::Instance()->Coins(), 0);
    gm.SaveLevelResult(true);
    gm.SaveLevelResult(true);
    EXPECT_EQ(Brenvik::CoinManager::Instance()->Coins(), 1);
    EXPECT_EQ(rt.prefs().getString(ProgressRecords::LEVEL_SOLVED), "4;");
    EXPECT_EQ(rt.prefs().getString(ProgressRecords::LEVEL_HAS_STAR), "4;");
    EXPECT_EQ(rt.prefs().getInt(ProgressRecords::MAX_LEVEL_SOLVED), 4);
    GameManager::resetStatics();
}
