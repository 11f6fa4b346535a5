// `tickshot levels author SCRIPT`: the authoring commands end to end, their results, refusals
// and the level file they leave.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/io/Resources.h"
#include "engine/render/Png.h"
#include "levels/LevelFile.h"
#include "tests/testkit/TestSupport.h"
#include "tools/AuthoringScript.h"
#include "tools/LevelChecker.h"

namespace {

using Json = nlohmann::ordered_json;

struct ScriptRun {
    int status = -1;
    std::vector<Json> results;
    std::string err;
};

/// Runs a script of lines in a scratch folder with its own level file and picture folder.
class AuthoringScript : public ::testing::Test {
  protected:
    // Each call is a run of its own that starts with an empty draft, while the level file and
    // pictures stay in `dir` for the next call of the same test.
    ScriptRun author(const std::vector<std::string>& lines) {
        std::string script;
        for (const std::string& l : lines) script += l + "\n";
        test_support::writeFile(dir / "script.jsonl", script);
        std::ostringstream out, err;
        ScriptRun run;
        run.status = runAuthoringScript(dir / "script.jsonl", levels(), pictures(), out, err);
        // Standard output must hold one JSON value a line. Anything else makes parse throw, which
        // fails the test.
        std::istringstream lines_(out.str());
        for (std::string line; std::getline(lines_, line);)
            run.results.push_back(Json::parse(line));
        run.err = err.str();
        return run;
    }
    std::string levels() const { return dir / "levels.json"; }
    std::string pictures() const { return dir / "pictures"; }
    std::vector<LevelData> records() {
        const auto pieces = LevelFile::split(engine::Resources::readText(levels()));
        std::vector<LevelData> out;
        // The last piece is what follows the final record's separator, so it is left out. Writing
        // the bound as i + 1 < size() also avoids the wrap that size() - 1 would have on an empty
        // list. Records are numbered from 1.
        for (size_t i = 0; i + 1 < pieces.size(); ++i)
            out.push_back(LevelFile::readRecord(pieces[i], i + 1));
        return out;
    }

    // GoogleTest builds a new fixture for each test, so no level file carries over from one test
    // to another.
    test_support::TempDir dir;
};

// The one shooting clock of the usual draft. Together with kWall it makes the smallest draft that
// a plain save accepts: two clocks, one of them shooting, with a route.
const std::string kShooter =
    R"({"do": "place", "type": "NORMAL", "x": 0, "y": -1.5, "scale": 0.6, "direction": "CLOCKWISE", "speed": 120, "shooting": true})";
const std::string kWall = R"({"do": "place", "type": "WALL", "x": 1.2, "y": 0.5, "scale": 0.6})";
// Gives only type and place, leaving the other fields to their defaults. It also makes a draft
// differ from the stored two-clock level.
const std::string kThird = R"({"do": "place", "type": "NORMAL", "x": -1.2, "y": 1.8})";

TEST_F(AuthoringScript, MakesProvesStoresAndPicturesLevels) {
    // The first save stores two clocks as level 1; the second, after kThird and a star time of 12,
    // stores three as level 2. Loading level 1 then brings back its two clocks, which are changed
    // and written over the stored record.
    const ScriptRun run = author(
        {kShooter, kWall, R"({"do": "check"})", R"({"do": "save"})", kThird,
         R"({"do": "starTime", "value": 12})", R"({"do": "save"})", R"({"do": "load", "level": 1})",
         R"({"do": "starTime", "value": 8})", R"({"do": "set", "clock": 2, "scale": 0.5})",
         R"({"do": "overwrite", "level": 1})", R"({"do": "test", "bot": true, "seed": 1})",
         R"({"do": "picture", "level": 2})", R"({"do": "clear"})"});
    ASSERT_EQ(run.status, 0) << run.err;
    // One result a line, so results[i] belongs to line i + 1: results[6] is the second save and
    // results[11] the bot's test.
    ASSERT_EQ(run.results.size(), 14u);
    EXPECT_EQ(run.results[0]["clock"], 1);
    EXPECT_EQ(run.results[1]["clock"], 2);
    const Json& check = run.results[2];
    EXPECT_EQ(check["verdict"], "solvable");
    EXPECT_EQ(check["shots"], 1);
    EXPECT_EQ(check["route"][0]["from"], Json::array({0.0, -1.5}));
    // Compared as doubles, so the script has to print 1.2 itself. A 32-bit 1.2 widened to double
    // would read 1.2000000476837158 and fail.
    EXPECT_EQ(check["route"][0]["to"], Json::array({1.2, 0.5}));
    // rfind with position 0 tests for a prefix, which leaves the wording of the route itself open.
    EXPECT_EQ(check["summary"].get<std::string>().rfind("solvable in 1 shot, route ", 0), 0u);
    EXPECT_EQ(run.results[3]["level"], 1);
    EXPECT_EQ(run.results[6]["level"], 2);
    EXPECT_EQ(run.results[11]["verdict"], "PASSED WITH STAR!");
    EXPECT_EQ(run.results[13]["ok"], true);

    // Overwrite kept the order and the other record; the load kept the draft's star time until
    // it was set to 8.
    const std::vector<LevelData> stored = records();
    // Stops the test here on a wrong count, since the lines below index into the list.
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].levelNumber, 1);
    EXPECT_EQ(stored[0].getStarTime, 8.0f);
    ASSERT_EQ(stored[0].listClockData.size(), 2u);
    // 0.5 has an exact binary form, so plain equality holds. The type checked next shows that
    // "set" changed only the fields it was given.
    EXPECT_EQ(stored[0].listClockData[1].scale.x, 0.5f);
    EXPECT_EQ(stored[0].listClockData[1].clockType, ClockType::WALL);
    EXPECT_EQ(stored[1].levelNumber, 2);
    EXPECT_EQ(stored[1].getStarTime, 12.0f);
    EXPECT_EQ(stored[1].listClockData.size(), 3u);

    // Each stored level is proven by the level checker as the game plays it.
    const LevelChecker::Report report =
        LevelChecker::check(engine::Resources::readText(levels()), {});
    EXPECT_TRUE(report.ok()) << report.toJson().dump(2);

    for (int n : {1, 2}) {
        engine::Bitmap picture;
        // The helper returns the file as a string while the decoder gets bytes as uint8_t, hence
        // the conversion in the lambda.
        ASSERT_TRUE(engine::Png::decode(
            [&] {
                const std::string bytes =
                    test_support::readFile(pictures() + "/" + std::to_string(n) + ".png");
                return std::vector<uint8_t>(bytes.begin(), bytes.end());
            }(),
            picture));
        EXPECT_EQ(picture.width, 213);
        EXPECT_EQ(picture.height, 378);
    }
}

TEST_F(AuthoringScript, RefusedSavesExitOneAndLeaveTheFileAsItWas) {
    // Stores level 1 so that there is something to damage. The cases below share this file, and
    // each must leave it byte for byte the same.
    ASSERT_EQ(author({kShooter, kWall, R"({"do": "save"})"}).status, 0);
    const std::string before = test_support::readFile(levels());
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        const char* reason;
    };
    const Case cases[] = {
        {"one clock", {kShooter, R"({"do": "save"})"}, "at least 2 clocks"},
        {"two shooters",
         {kShooter, kWall, R"({"do": "set", "clock": 2, "shooting": true})", R"({"do": "save"})"},
         "exactly 1 shooting clock; the draft has 2"},
        // The arrow stands still, pointing up at nothing.
        {"no route",
         {R"({"do": "place", "type": "NORMAL", "x": 0, "y": 0, "speed": 0, "shooting": true})",
          R"({"do": "place", "type": "NORMAL", "x": 1.5, "y": -2})", R"({"do": "save"})"},
         "no route found"},
        {"overwrite of a level not in the file",
         {kShooter, kWall, R"({"do": "overwrite", "level": 7})"},
         "the file has no level 7"},
        {"load of a level not in the file", {R"({"do": "load", "level": 3})"}, "no level 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScriptRun run = author(c.lines);
        // Status 1 marks a well-formed command that was refused. It still prints a result, with
        // "ok" false and the reason, whereas a malformed line ends with status 2 and prints none.
        EXPECT_EQ(run.status, 1);
        ASSERT_FALSE(run.results.empty());
        EXPECT_EQ(run.results.back()["ok"], false);
        EXPECT_NE(run.results.back()["reason"].get<std::string>().find(c.reason), std::string::npos)
            << run.results.back().dump();
        EXPECT_NE(run.err.find("line " + std::to_string(c.lines.size())), std::string::npos)
            << run.err;
        EXPECT_EQ(test_support::readFile(levels()), before);
    }
    // Confirmed, a draft without a route is stored.
    const ScriptRun confirmed = author(
        {R"({"do": "place", "type": "NORMAL", "x": 0, "y": 0, "speed": 0, "shooting": true})",
         R"({"do": "place", "type": "NORMAL", "x": 1.5, "y": -2})",
         R"({"do": "save", "confirm": true})"});
    EXPECT_EQ(confirmed.status, 0) << confirmed.err;
    // The level stored at the start plus the confirmed one; the refused cases added nothing.
    EXPECT_EQ(records().size(), 2u);
}

TEST_F(AuthoringScript, BadLinesExitTwoNamingTheLine) {
    struct Case {
        const char* name;
        std::string line;
        const char* reason;
    };
    // The line under test always follows kShooter alone, so the draft holds exactly one clock.
    // That is why clocks 4, 0 and -1 do not exist, and why one message can say "the draft has 1".
    const Case cases[] = {
        {"not JSON", "{\"do\": \"place\",", "not JSON"},
        {"no command", R"({"type": "NORMAL"})", "\"do\""},
        {"unknown command", R"({"do": "rotate"})", "unknown command \"rotate\""},
        {"unknown field", R"({"do": "move", "clock": 1, "x": 1, "y": 1, "z": 2})",
         "unknown field \"z\""},
        {"no such clock", R"({"do": "remove", "clock": 4})", "there is no clock 4"},
        {"negative clock", R"({"do": "move", "clock": -1, "x": 0, "y": 0})",
         "there is no clock -1"},
        {"clocks count from 1", R"({"do": "move", "clock": 0, "x": 0, "y": 0})",
         "there is no clock 0 (the draft has 1)"},
        {"bad type", R"({"do": "place", "type": "LASER", "x": 0, "y": 0})", "\"type\" must be"},
        {"text for a number", R"({"do": "starTime", "value": "8"})", "must be a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // kWall after the bad line shows that the run stops there: had it gone on, a second result
        // would appear.
        const ScriptRun run = author({kShooter, c.line, kWall});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.results.size(), 1u);  // the first line ran, nothing after the bad one
        EXPECT_NE(run.err.find("line 2: "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    }
}

// A record whose picture cannot be written is taken back: the save fails as one, and running
// it again adds no second copy.
TEST_F(AuthoringScript, ASaveWhosePictureFailsLeavesTheFileAsItWas) {
    ASSERT_EQ(author({kShooter, kWall, R"({"do": "save"})"}).status, 0);
    const std::string before = test_support::readFile(levels());
    // A plain file in the folder's place makes writing a picture fail for any user. Taking away
    // permissions would not stop root.
    std::filesystem::remove_all(pictures());
    test_support::writeFile(pictures(), "a file where the picture folder should be");
    // The second save would reveal a copy left behind by the first. The overwrite has to bring
    // back the record it replaced, and kThird makes the new record differ, so a missed restore
    // would show in the bytes.
    for (const char* command :
         {R"({"do": "save"})", R"({"do": "save"})", R"({"do": "overwrite", "level": 1})"}) {
        const ScriptRun run = author({kShooter, kWall, kThird, command});
        EXPECT_EQ(run.status, 1) << command;
        ASSERT_EQ(run.results.size(), 4u) << command;
        const std::string reason = run.results.back()["reason"];
        EXPECT_NE(reason.find("could not be written; the level file is as it was"),
                  std::string::npos)
            << reason;
        EXPECT_EQ(test_support::readFile(levels()), before) << command;
    }
    // No level file before: none after.
    std::filesystem::remove(levels());
    // The picture path is still a plain file, so this save fails as well. The level file it had to
    // create must be gone again, not left empty.
    EXPECT_EQ(author({kShooter, kWall, R"({"do": "save"})"}).status, 1);
    EXPECT_FALSE(std::filesystem::exists(levels()));
}

// Values no field can hold end the line with exit 2 naming it: never a wrapped number, never
// the program's end.
TEST_F(AuthoringScript, HostileValuesExitTwoNamingTheLine) {
    struct Case {
        std::string line;
        const char* reason;
    };
    // The whole numbers are chosen to look harmless once cut short: 4294967296 is 2^32 and becomes
    // 0 in 32 bits, and 18446744073709551615 is 2^64 - 1, which reads as -1 when signed. 1e400 is
    // too large even for a double, so parsing itself fails. 3e38 still fits a 32-bit float (up to
    // about 3.4e38) and 1e39 does not, so the message must name "y" and not "x".
    const Case cases[] = {
        {R"({"do": "starTime", "value": 1e400})", "not JSON"},
        {R"({"do": "place", "type": "NORMAL", "x": 1e400, "y": 0})", "not JSON"},
        {R"({"do": "move", "clock": 4294967296, "x": 0, "y": 0})", "\"clock\" is out of range"},
        {R"({"do": "remove", "clock": -4294967296})", "\"clock\" is out of range"},
        {R"({"do": "remove", "clock": 18446744073709551615})", "\"clock\" is out of range"},
        {R"({"do": "place", "type": 4294967296, "x": 0, "y": 0})", "\"type\" must be"},
        {R"({"do": "place", "type": "NORMAL", "x": 3e38, "y": 1e39})",
         "\"y\" is out of the range of a 32-bit float"},
        {R"({"do": "starTime", "value": 1e300})", "out of the range of a 32-bit float"},
        {R"({"do": "load", "level": 1.5})", "\"level\" must be a whole number"},
        {R"({"do": "test", "player": 3})", "\"player\" must be"},
        {R"({"do": "test", "seed": -1})", "\"seed\" must be 0 or more"},
        {R"({"do": "set", "clock": 1, "direction": [1]})", "\"direction\" must be"},
        {"{\"do\": \"\xff\"}", "ill-formed UTF-8"},
        {R"({"do": "\u001b[2J\u0085"})", "unknown command \"\\x1b[2J\\xc2\\x85\""},
        {"[1, 2]", "\"do\""},
        {"\"text\"", "\"do\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const ScriptRun run = author({kShooter, c.line, kWall});
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find("line 2: "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
    }
}

TEST_F(AuthoringScript, LevelFileErrorsNameTheRecordAndTheByte) {
    // Record 1 is well formed and record 2 is not, so the message has to point past the first
    // record.
    test_support::writeFile(levels(),
                            "{\"levelNumber\":1,\"getStarTime\":5,\"listClockData\":[]};\n"
                            "{\"levelNumber\":2,oops};\n");
    const ScriptRun run = author({R"({"do": "load", "level": 2})"});
    // Status 1 and not 2: the script's line is sound, and the fault lies in the level file it
    // reads.
    EXPECT_EQ(run.status, 1);
    ASSERT_EQ(run.results.size(), 1u);
    const std::string reason = run.results[0]["reason"];
    EXPECT_NE(reason.find("record 2 at byte "), std::string::npos) << reason;
}

}  // namespace
