// `tickshot levels share` and `tickshot play CODE` as a player runs them.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/io/Resources.h"
#include "engine/prefs/Prefs.h"
#include "levels/LevelFile.h"
#include "levels/LevelManager.h"
#include "levels/ShareCode.h"
#include "tests/testkit/TestSupport.h"

namespace {

// Adds the reading of the summary to the shared outcome. It has no constructor and so stays an
// aggregate, which lets tickshot() build it by putting the base in braces.
struct Outcome : test_support::ProgramOutcome {
    /// The last line of the output: a headless run's summary.
    nlohmann::json summary() const {
        // Trailing line ends are skipped first, then the line end before the last line is sought.
        // In "a\n{}\n" end is 3 and start is 1, so the text from 2 on is parsed. With a single
        // line start is npos and the whole text is taken; empty output makes parse throw.
        const size_t end = out.find_last_not_of('\n');
        const size_t start = out.rfind('\n', end);
        return nlohmann::json::parse(out.substr(start == std::string::npos ? 0 : start + 1));
    }
};

Outcome tickshot(const std::string& arguments) { return {test_support::runTickshot(arguments)}; }

// The result of find is used unchecked, so `number` must be in the shipped file. The level comes
// back by value, which lets a test alter its copy.
LevelData shippedLevel(int number) {
    return LevelFile::find(number,
                           LevelFile::split(engine::Resources::readText(
                               std::string(TICKSHOT_SOURCE_DIR) + "/" + LevelManager::DATA_PATH)))
        ->level;
}

TEST(SharedLevel, LevelsShareFindsTheLevelOrSaysWhyNot) {
    const Outcome o = tickshot("levels share 2");
    ASSERT_EQ(o.status, 0) << o.err;
    // The program's code must equal the one encoded in this process, followed by one line end.
    EXPECT_EQ(o.out, ShareCode::encode(shippedLevel(2)) + "\n");

    test_support::TempDir dir;
    // A file whose only record is level 2: asking for 2 must go by the level's number, since its
    // position is the first.
    test_support::writeFile(dir / "two.json", LevelFile::writeRecord(shippedLevel(2)) + ";\n");
    EXPECT_EQ(tickshot("levels share 2 --levels \"" + dir / "two.json" + "\"").out, o.out);
    const Outcome missing = tickshot("levels share 1 --levels \"" + dir / "two.json" + "\"");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("no level 1"), std::string::npos) << missing.err;
    const Outcome word = tickshot("levels share two");
    // An argument that is no number gives status 2, a number that is not in the file status 1.
    EXPECT_EQ(word.status, 2);
    EXPECT_NE(word.err.find("share needs a level number"), std::string::npos) << word.err;
}

TEST(SharedLevel, PlayCodeSolvesTheLevelAsPracticeAndLeavesProgressAlone) {
    test_support::TempDir dir;
    {
        // Level 3 is open: a shared level 3 is still not the level file's level 3.
        auto store = engine::Prefs::open(engine::Prefs::pathIn(dir.path()));
        store->setString("LevelSolved", "1;2;");
        store->setInt("MaxLevelSolved", 2);
    }
    LevelData level = shippedLevel(3);
    const Outcome o =
        tickshot("play " + ShareCode::encode(level) +
                 " --headless --bot --seconds 40 --events - --data-dir \"" + dir.path() + "\"");
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.summary()["state"], "LevelCompleted") << o.out;
    EXPECT_EQ(o.summary()["level"], 3);
    EXPECT_NE(o.out.find("A shared level: practice, nothing is recorded"), std::string::npos);
    // Opened afresh after the run. A recorded win would have added "3;" to the list and raised the
    // highest level to 3.
    auto store = engine::Prefs::open(engine::Prefs::pathIn(dir.path()));
    EXPECT_EQ(store->getString("LevelSolved", ""), "1;2;");
    EXPECT_EQ(store->getInt("MaxLevelSolved", 0), 2);
}

TEST(SharedLevel, PlayRefusesACodeThatIsDamagedOrFailsTheProof) {
    const std::string good = ShareCode::encode(shippedLevel(4));
    LevelData lonely = shippedLevel(4);
    // Both altered levels still encode into well-formed codes, so these two cases get past the
    // decoding and are refused by the level check.
    lonely.listClockData.resize(1);
    LevelData noStar = shippedLevel(4);
    noStar.getStarTime = 0.5f;
    struct Case {
        const char* what;
        std::string code;
        const char* message;
    };
    // The "!" replaces the character at index 8 and the length stays the same; the message counts
    // from one and so names character 9.
    const Case cases[] = {
        {"truncated", good.substr(0, good.size() / 2), "tickshot play: share code: truncated"},
        {"not base64", good.substr(0, 8) + "!" + good.substr(9),
         "tickshot play: share code: character 9 ('!')"},
        {"one clock", ShareCode::encode(lonely), "fails the level check:\n  "},
        {"a star nobody earns", ShareCode::encode(noStar), "the star cannot be earned"},
    };
    for (const Case& c : cases) {
        const Outcome o = tickshot("play '" + c.code + "' --headless --seconds 1");
        EXPECT_EQ(o.status, 2) << c.what;
        EXPECT_NE(o.err.find(c.message), std::string::npos) << c.what << ": " << o.err;
        // The refusal has to come before the game starts, so neither events nor a summary may be
        // printed.
        EXPECT_EQ(o.out, "") << c.what << ": nothing played";
    }
}

}  // namespace
