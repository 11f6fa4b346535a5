/*
 * Checks how the stored lists of solved and starred levels are read. The tests put raw text into
 * an in-memory preference store, ask ProgressRecords about a level, and look at the answer, the
 * log and the text left in the store. Both lists use the same format, so the same cases run
 * against either key.
 */
#include <gtest/gtest.h>

#include "engine/prefs/Prefs.h"
#include "levels/ProgressRecords.h"
#include "tests/testkit/LevelsTestSupport.h"

TEST(ProgressRecords, ALevelIsInTheListWhenAnItemBeforeTheLastSemicolonNamesIt) {
    struct Case {
        std::string stored;
        int level;
        bool listed;
    };
    // An item must be a whole number and be closed by ';'. "1;2;3" does not list 3, "12;" does not
    // list 1, and an empty item is not level 0. Items that are no number or are too large are
    // passed over without hiding those after them.
    const std::vector<Case> cases = {
        {"", 1, false},     {"1;", 1, true},    {"1;2;3;", 3, true}, {"1;2;3", 3, false},
        {"12;", 1, false},  {"2;1;", 1, true},  {";", 0, false},     {" 4 ;", 4, true},
        {"-1;", -1, true},  {"x;2;", 2, true},  {"1;;2;", 2, true},  {"99999999999;1;", 1, true},
        {"1.5;", 1, false}, {"1;2;", 0, false}, {"7", 7, false},
    };
    auto prefs = engine::Prefs::openInMemory();
    levels_test::LogCapture log;
    for (const Case& c : cases) {
        prefs->setString("LevelSolved", c.stored);
        // Emptying the other list would expose a lookup under the wrong key.
        prefs->setString("LevelHasStar", "");
        EXPECT_EQ(ProgressRecords::IsTheLevelSolved(*prefs, c.level), c.listed)
            << '"' << c.stored << '"';
        EXPECT_FALSE(ProgressRecords::IsTheLevelHasStar(*prefs, c.level)) << c.stored;
        prefs->setString("LevelHasStar", c.stored);
        EXPECT_EQ(ProgressRecords::IsTheLevelHasStar(*prefs, c.level), c.listed)
            << '"' << c.stored << '"';
    }
}

TEST(ProgressRecords, AFreshStoreHasNothingSolvedOrStarred) {
    auto prefs = engine::Prefs::openInMemory();
    for (int level : {0, 1, 2, 1000}) {
        EXPECT_FALSE(ProgressRecords::IsTheLevelSolved(*prefs, level));
        EXPECT_FALSE(ProgressRecords::IsTheLevelHasStar(*prefs, level));
    }
    EXPECT_FALSE(prefs->hasKey("LevelSolved")) << "reading writes nothing";
}

TEST(ProgressRecords, ABadItemIsReportedOncePerStoredTextAndKept) {
    auto prefs = engine::Prefs::openInMemory();
    levels_test::LogCapture log;
    prefs->setString("LevelSolved", "1;two;3;");
    for (int level : {1, 2, 3, 4}) ProgressRecords::IsTheLevelSolved(*prefs, level);
    EXPECT_EQ(log.count("PROGRESS: LevelSolved: item 2 (\"two\") is not a level number; skipped"),
              1u);
    EXPECT_EQ(prefs->getString("LevelSolved"), "1;two;3;");
    // A changed text is reported anew, which brings the count to 2; the shorter search text
    // matches both lines.
    prefs->setString("LevelSolved", "1;two;3;4;");
    ProgressRecords::IsTheLevelSolved(*prefs, 4);
    EXPECT_EQ(log.count("PROGRESS: LevelSolved: item 2"), 2u);
}
