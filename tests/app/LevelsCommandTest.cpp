// `tickshot levels` as a program: exit status, what it names on failure, its JSON, pictures.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/io/Resources.h"
#include "engine/render/Png.h"
#include "levels/LevelFile.h"
#include "levels/LevelManager.h"
#include "tests/testkit/TestSupport.h"
#include "tools/DraftSolver.h"
#include "tools/StarTimeRule.h"

namespace {

using Outcome = test_support::ProgramOutcome;

Outcome runLevels(const std::string& arguments) {
    return test_support::runTickshot("levels " + arguments);
}

// The first `count` shipped records as a file in `dir`; returns its path.
std::string firstLevels(const test_support::TempDir& dir, size_t count,
                        const std::string& name = "levels.json") {
    const LevelPieces pieces = LevelFile::split(engine::Resources::readText(
        std::string(TICKSHOT_SOURCE_DIR) + "/" + LevelManager::DATA_PATH));
    std::string text;
    for (size_t i = 0; i < count; ++i) text += std::string(LevelFile::trim(pieces[i])) + ";\n";
    test_support::writeFile(dir / name, text);
    return dir / name;
}

TEST(LevelsCommand, PassesGoodLevelsAndPrintsOneLinePerLevel) {
    test_support::TempDir dir;
    const Outcome o = runLevels("check \"" + firstLevels(dir, 3) + "\"");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.out.find("level 1: solved in "), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("level 3: solved in "), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("(ok)"), std::string::npos) << o.out;
}

// A file larger than the memory left (here a device that never ends) is an error, never an
// abort. The address sanitizer's allocator aborts on a failed new instead of throwing, so the
// sanitizer build leaves this case to the others.
#if !defined(__SANITIZE_ADDRESS__)
TEST(LevelsCommand, RunningOutOfMemoryIsAClearError) {
    test_support::TempDir dir;
    const std::string command = "ulimit -v 1000000; \"" + std::string(TICKSHOT_BINARY) +
                                "\" levels check /dev/zero 2>\"" + (dir / "err.txt") +
                                "\" >/dev/null";
    const int raw = std::system(("bash -c '" + command + "'").c_str());
    ASSERT_TRUE(WIFEXITED(raw)) << "killed by a signal";
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    EXPECT_EQ(test_support::readFile(dir / "err.txt"), "levels: out of memory reading /dev/zero\n");
}
#endif

TEST(LevelsCommand, WritesTheReportAsJson) {
    test_support::TempDir dir;
    const Outcome o = runLevels("check --json \"" + firstLevels(dir, 2) + "\"");
    ASSERT_EQ(o.status, 0) << o.err;
    const nlohmann::json j = nlohmann::json::parse(o.out);
    EXPECT_EQ(j["records"], 2);
    EXPECT_EQ(j["ok"], true);
    ASSERT_EQ(j["levels"].size(), 2u);
    EXPECT_EQ(j["levels"][1]["outcome"], "solved");
    EXPECT_FALSE(j["levels"][1]["route"].empty());
    EXPECT_EQ(j["levels"][1]["route"][0]["from"].size(), 2u);
}

// The editor's live proof and the level check time the star by the one rule: the same star
// time for the same shipped level.
TEST(LevelsCommand, SuggestsTheStarTimeTheEditorSuggests) {
    test_support::TempDir dir;
    const Outcome o = runLevels("check --json \"" + firstLevels(dir, 14) + "\"");
    ASSERT_EQ(o.status, 0) << o.err;
    const nlohmann::json j = nlohmann::json::parse(o.out);
    ASSERT_EQ(j["levels"].size(), 14u);
    const nlohmann::json& reported = j["levels"][13];
    ASSERT_TRUE(reported.contains("suggestedStarTime")) << reported.dump();

    const LevelPieces pieces = LevelFile::split(test_support::readFile(dir / "levels.json"));
    const LevelData level = LevelFile::readRecord(pieces[13], 14, 0);
    const ProofResult proof = DraftSolver::solve(level, [] { return false; });
    ASSERT_TRUE(proof.solvable()) << proof.summary();
    EXPECT_EQ(proof.humanPlays, StarTimeRule::kPlays);
    EXPECT_GT(proof.suggestedStarTime, 0.0f);
    EXPECT_EQ(reported["suggestedStarTime"].get<float>(), proof.suggestedStarTime);
}

TEST(LevelsCommand, ExitsOneNamingEveryLevelThatFails) {
    test_support::TempDir dir;
    const std::string path = firstLevels(dir, 4);
    std::string text = test_support::readFile(path);
    // Level 2 with a typo, level 4 numbered 3 again (so 4 is missing).
    text.replace(text.find("\"isShootingClock\":true", text.find("\"levelNumber\":2")), 22,
                 "\"isShootingClock\":ture");
    text.replace(text.find("{\"levelNumber\":4,"), 17, "{\"levelNumber\":3,");
    test_support::writeFile(path, text);
    const Outcome o = runLevels("check \"" + path + "\"");
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("levels that fail: 2, 3, 4"), std::string::npos) << o.err;
    EXPECT_NE(o.out.find("record 2 at byte "), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("record 4 at byte "), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("level 1: solved"), std::string::npos) << o.out;
}

TEST(LevelsCommand, ExitsTwoForBadArguments) {
    for (const char* arguments :
         {"", "check", "frobnicate", "check /nonexistent/levels.json", "check a.json --seed x",
          "check a.json b.json", "design", "pictures", "check a.json --bogus", "measure",
          "measure a.json --plays 0", "measure a.json --threads x"}) {
        SCOPED_TRACE(arguments);
        const Outcome o = runLevels(arguments);
        EXPECT_EQ(o.status, 2);
        EXPECT_NE(o.err.find("usage: tickshot levels"), std::string::npos) << o.err;
    }
}

TEST(LevelsCommand, DrawsTheStartPictureOfEachLevel) {
    test_support::TempDir dir;
    const std::string levels = firstLevels(dir, 2);
    const Outcome all = runLevels("pictures \"" + levels + "\" --out \"" + dir.path() + "\"");
    ASSERT_EQ(all.status, 0) << all.err;
    const std::string one = test_support::readFile(dir / "1.png");
    const std::string two = test_support::readFile(dir / "2.png");
    engine::Bitmap picture;
    ASSERT_TRUE(engine::Png::decode(std::vector<uint8_t>(two.begin(), two.end()), picture));
    EXPECT_EQ(picture.width, 213);
    EXPECT_EQ(picture.height, 378);
    EXPECT_NE(one, two);
    // Drawn again, a level's picture comes out byte for byte the same, so the committed
    // pictures change only with the levels or the look of the game.
    const Outcome again =
        runLevels("pictures \"" + levels + "\" --level 2 --out \"" + dir.path() + "/again\"");
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(test_support::readFile(dir / "again/2.png"), two);
}

}  // namespace
