// Replays: a finished play is kept, exported and played again into the same events; a replay
// of another version or of a level since changed is refused.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/io/Resources.h"
#include "engine/prefs/Prefs.h"
#include "levels/LevelFile.h"
#include "levels/LevelManager.h"
#include "levels/Replay.h"
#include "tests/testkit/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using Outcome = test_support::ProgramOutcome;

// The arguments travel as one string, so each caller puts its own quotes around the paths it joins
// in. The outcome carries the exit status and the two output texts apart, which lets the tests
// tell a refusal (on err) from played events (on out).
Outcome tickshot(const std::string& arguments) { return test_support::runTickshot(arguments); }

// getline drops the line ends and adds no empty line for a final one: "a\nb\n" gives {"a", "b"}.
// Empty text gives an empty vector, so a caller that takes back() needs output with at least one
// line.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

/// The event lines of a file, less the script driver's echo of its own actions ("press"): a
/// replay's presses are the game's, not a script's.
std::vector<std::string> gameEvents(const std::string& path) {
    // The filter matches the exact text "ev":"press" without spaces, so it depends on the compact
    // JSON the events are written in. Lines that pass keep their bytes and their order, which the
    // comparison of two runs relies on.
    std::vector<std::string> out;
    for (std::string& line : lines(test_support::readFile(path)))
        if (line.find("\"ev\":\"press\"") == std::string::npos) out.push_back(std::move(line));
    return out;
}

/// A store where levels 1 to 4 are solved, in `dir`.
void progressTo4(const std::string& dir) {
    // The handle goes out of scope at the end of this function, before any run of the program
    // opens the same file. The list and the highest number are set to agree with each other; level
    // 5, which the quest case plays, is the next one after them.
    auto store = engine::Prefs::open(engine::Prefs::pathIn(dir));
    store->setString("LevelSolved", "1;2;3;4;");
    store->setInt("MaxLevelSolved", 4);
}

// One play to record and what to expect of it. `play` and `which` have to name the same game:
// "--level 5" is exported as "5", "--mode endless" as "endless". `end` is looked for twice, as the
// "to" of an event and as the "state" of the summary.
struct PlayCase {
    const char* name;
    const char* play;    ///< the original run's options
    const char* script;  ///< its input script, or ""
    const char* which;   ///< what `replay export` takes
    const char* end;     ///< the state the play ends in
};

// The fixture holds nothing: each case makes its own temporary directory in the test body, so no
// store or replay passes from one case to the next.
class ReplayModes : public ::testing::TestWithParam<PlayCase> {};

// Three runs of the program share files: the first writes events to a.jsonl and leaves its replay
// in the "played" store, the second exports that replay to r.json, the third plays r.json and
// writes b.jsonl. An ASSERT on each exit status stops the case early, since the next step reads
// what the last one wrote.
TEST_P(ReplayModes, PlayedBackGivesTheEventsOfThePlayItWasMadeFrom) {
    const PlayCase& c = GetParam();
    test_support::TempDir dir;
    // The progress as the play found it, twice: the play's own store and the one the replay
    // is watched with, so that both start alike.
    fs::create_directories(dir / "played");
    fs::create_directories(dir / "watched");
    progressTo4(dir / "played");
    progressTo4(dir / "watched");
    // Left empty when the case has no script, so that no --input option is passed at all.
    std::string script;
    if (*c.script) {
        test_support::writeFile(dir / "script.jsonl", c.script);
        // `/` binds tighter than `+`, so the path is joined first and the quotes are then put
        // around the whole of it.
        script = " --input \"" + dir / "script.jsonl" + "\"";
    }
    const Outcome played =
        tickshot(std::string("--headless ") + c.play + script + " --data-dir \"" + dir / "played" +
                 "\" --events \"" + dir / "a.jsonl" + "\"");
    ASSERT_EQ(played.status, 0) << played.err;

    // The export must read the same data directory the play ran with, for that is where the
    // finished play was kept.
    const Outcome exported = tickshot(std::string("replay export ") + c.which + " \"" +
                                      dir / "r.json" + "\" --data-dir \"" + dir / "played" + "\"");
    ASSERT_EQ(exported.status, 0) << exported.err;
    const Replay replay = Replay::fromJson(test_support::readFile(dir / "r.json"));
    // A replay with next to no presses would make the comparison below prove little.
    EXPECT_GE(replay.presses.size(), 3u);
    // Presses made with the key are stored with the phase Update, so one must be present exactly
    // when the script uses "space". For the bot's quest the script is empty and both sides are
    // false; for the endless case both are true.
    bool keys = false;
    for (const Replay::Press& p : replay.presses) keys = keys || p.phase == Replay::Phase::Update;
    EXPECT_EQ(keys, std::string(c.script).find("space") != std::string::npos);
    // The bound holds for the quest case too, whose file also carries the level's record.
    EXPECT_LT(test_support::readFile(dir / "r.json").size(), 1200u) << "a few hundred bytes";

    // Taken before the replay is watched and compared with the file's bytes at the end, so that
    // even a rewrite that leaves the progress equal but the file different would show.
    const std::string before = test_support::readFile(engine::Prefs::pathIn(dir / "watched"));
    // No level, mode, seed or length is given here: all of that has to come out of the replay
    // file.
    const Outcome watched =
        tickshot("--replay \"" + dir / "r.json" + "\" --headless --data-dir \"" + dir / "watched" +
                 "\" --events \"" + dir / "b.jsonl" + "\"");
    ASSERT_EQ(watched.status, 0) << watched.err;
    const std::vector<std::string> a = gameEvents(dir / "a.jsonl");
    const std::vector<std::string> b = gameEvents(dir / "b.jsonl");
    // The play runs on for the seconds it was given while the replay stops earlier, so b may be
    // shorter than a but not longer. The check also keeps a[i] in the loop below within bounds.
    ASSERT_LE(b.size(), a.size());
    // The replay runs to the frame its play ended in: every event up to then, byte for byte.
    for (size_t i = 0; i < b.size(); ++i) {
        ASSERT_EQ(b[i], a[i]) << "event " << i + 1 << " of the replay";
    }
    // The comparison above would pass with an empty b or one cut short. Finding the change to the
    // end state, such as "to":"LevelCompleted", shows that the replay got as far as the play did.
    bool ended = false;
    for (const std::string& line : b)
        ended = ended || line.find(std::string("\"to\":\"") + c.end + "\"") != std::string::npos;
    EXPECT_TRUE(ended) << "the play ends " << c.end;
    // The last line of the output is the run's summary as a JSON object.
    EXPECT_EQ(nlohmann::json::parse(lines(watched.out).back())["state"], c.end);
    // Watching wrote nothing of the progress it was watched with.
    EXPECT_EQ(test_support::readFile(engine::Prefs::pathIn(dir / "watched")), before);
}

// The last argument takes each case's `name` as the end of the test's name, so names must be
// unique and made of letters, digits or underscores. The endless script presses every 0.8 s from
// 0.8 to 11.2, nine taps and five keys, each key let go 0.1 s later. Seed and times belong
// together: changing either can move the miss before a later press.
INSTANTIATE_TEST_SUITE_P(
    Modes, ReplayModes,
    ::testing::Values(
        PlayCase{"QuestSolvedByTheBot", "--level 5 --bot --seconds 40 --seed 4", "", "5",
                 "LevelCompleted"},
        // Taps on the shoot button and the space key (read in the per-frame step) mixed, all
        // before the miss that ends the game (a key on the game-over panel would retry).
        PlayCase{"EndlessByTapsAndKeys", "--mode endless --seconds 16 --seed 10",
                 R"({"t": 0.8, "do": "shoot"}
{"t": 1.6, "do": "key", "key": "space", "down": true}
{"t": 1.7, "do": "key", "key": "space", "down": false}
{"t": 2.4, "do": "shoot"}
{"t": 3.2, "do": "shoot"}
{"t": 4.0, "do": "key", "key": "space", "down": true}
{"t": 4.1, "do": "key", "key": "space", "down": false}
{"t": 4.8, "do": "shoot"}
{"t": 5.6, "do": "shoot"}
{"t": 6.4, "do": "key", "key": "space", "down": true}
{"t": 6.5, "do": "key", "key": "space", "down": false}
{"t": 7.2, "do": "shoot"}
{"t": 8.0, "do": "shoot"}
{"t": 8.8, "do": "key", "key": "space", "down": true}
{"t": 8.9, "do": "key", "key": "space", "down": false}
{"t": 9.6, "do": "shoot"}
{"t": 10.4, "do": "shoot"}
{"t": 11.2, "do": "key", "key": "space", "down": true}
{"t": 11.3, "do": "key", "key": "space", "down": false}
)",
                 "endless", "GameOver"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Builds a small level file from the first `count` records of the shipped one, each trimmed and
// closed with ";" and a line end. `count` must not exceed the number of records, since the index
// is not checked. The text is the same on each call, so one test can edit a second copy of what it
// wrote before.
std::string shippedLevels(size_t count) {
    const LevelPieces pieces = LevelFile::split(engine::Resources::readText(
        std::string(TICKSHOT_SOURCE_DIR) + "/" + LevelManager::DATA_PATH));
    std::string text;
    for (size_t i = 0; i < count; ++i) text += std::string(LevelFile::trim(pieces[i])) + ";\n";
    return text;
}

TEST(Replays, APlayPausedOnTheWayIsNotKept) {
    // Its presses are counted in frames, which go on through a pause: played again it would
    // shoot at other moments of the game than the player did.
    test_support::TempDir dir;
    // The pause key goes down at 1.0 and again at 2.0, so the pause is over before the first shot
    // at 2.5.
    std::string script = R"({"t": 1.0, "do": "key", "key": "pause", "down": true}
{"t": 1.05, "do": "key", "key": "pause", "down": false}
{"t": 2.0, "do": "key", "key": "pause", "down": true}
{"t": 2.05, "do": "key", "key": "pause", "down": false}
)";
    // Twelve shots 0.37 s apart, from 2.5 to 2.5 + 0.37 * 11 = 6.57, which leaves over five of the
    // 12 seconds for the game to end.
    for (int i = 0; i < 12; ++i)
        script += "{\"t\": " + std::to_string(2.5 + 0.37 * i) + ", \"do\": \"shoot\"}\n";
    test_support::writeFile(dir / "script.jsonl", script);
    const Outcome played = tickshot("--headless --mode endless --seed 3 --seconds 12 --input \"" +
                                    dir / "script.jsonl" + "\" --data-dir \"" + dir / "d" + "\"");
    ASSERT_EQ(played.status, 0) << played.err;
    // The game has to be over here. Otherwise the export could fail merely because the play never
    // finished, and the test would say nothing about the pause.
    EXPECT_EQ(nlohmann::json::parse(lines(played.out).back())["state"], "GameOver");
    const Outcome exported = tickshot("replay export endless \"" + dir / "r.json" +
                                      "\" --data-dir \"" + dir / "d" + "\"");
    // Status 1 means there was nothing to export; a replay file that is refused ends with status 2
    // in the tests below.
    EXPECT_EQ(exported.status, 1) << exported.out;
    EXPECT_NE(exported.err.find("no replay of an endless game is kept"), std::string::npos)
        << exported.err;
}

TEST(Replays, AReplayOfAnotherVersionOrOfALevelSinceChangedIsRefused) {
    test_support::TempDir dir;
    test_support::writeFile(dir / "levels.json", shippedLevels(3));
    // The play and the runs that are not about a changed level all use this one file, so that a
    // single difference at a time is tested.
    const std::string levels = " --levels \"" + dir / "levels.json" + "\"";
    ASSERT_EQ(tickshot("--headless --level 1 --bot --seconds 20" + levels + " --data-dir \"" +
                       dir.path() + "\"")
                  .status,
              0);
    ASSERT_EQ(
        tickshot("replay export 1 \"" + dir / "r.json" + "\" --data-dir \"" + dir.path() + "\"")
            .status,
        0);
    const std::string replay = test_support::readFile(dir / "r.json");
    // The untouched replay plays with the untouched levels. This shows that the refusals below
    // come from the edits and not from the replay itself.
    ASSERT_EQ(tickshot("--replay \"" + dir / "r.json" + "\" --headless" + levels).status, 0);

    // The same level with another star time: the same number, another record.
    std::string changed = shippedLevels(3);
    // The first match lies in the first record, that of level 1. The searched text is 14
    // characters long, so the digit lands right after the colon: a time of 4.5 would become 14.5,
    // and the record stays valid JSON.
    const size_t star = changed.find("\"getStarTime\":");
    changed.insert(star + 14, "1");
    test_support::writeFile(dir / "changed.json", changed);
    std::string otherVersion = replay;
    // The searched text is 11 characters long and nothing is removed, so "9." goes in front of the
    // version: 0.1.0 would become 9.0.1.0. The expected message ends in "version 9." to match any
    // version the program has.
    otherVersion.replace(otherVersion.find("\"version\":\"") + 11, 0, "9.");
    test_support::writeFile(dir / "other-version.json", otherVersion);
    std::string level2 = replay;
    // Nine characters, "level":1, are swapped for a number that the level file does have. The
    // replay still carries level 1's record, so it is the record and not the lookup that fails.
    level2.replace(level2.find("\"level\":1"), 9, "\"level\":2");
    test_support::writeFile(dir / "level2.json", level2);

    struct Case {
        const char* what;
        std::string arguments;
        const char* message;
    };
    // Each message is a part of the expected error text, not the whole of it.
    const Case cases[] = {
        {"changed record",
         "--replay \"" + dir / "r.json" + "\" --levels \"" + dir / "changed.json" + "\"",
         "the replay cannot be played: level 1 has changed since the replay was made"},
        {"another version", "--replay \"" + dir / "other-version.json" + "\"" + levels,
         "the replay cannot be played: it was made with version 9."},
        {"another level's number", "--replay \"" + dir / "level2.json" + "\"" + levels,
         "the replay cannot be played: level 2 has changed since the replay was made"},
    };
    for (const Case& c : cases) {
        // "--events -" sends the events to the output, so an empty output below means that not
        // even a first event was played.
        const Outcome o = tickshot(c.arguments + " --headless --events -");
        EXPECT_EQ(o.status, 2) << c.what;
        EXPECT_NE(o.err.find(c.message), std::string::npos) << c.what << ": " << o.err;
        EXPECT_EQ(o.out, "") << c.what << ": nothing played";
    }
}

TEST(Replays, ADamagedReplayFileSaysWhatAndWhere) {
    test_support::TempDir dir;
    // A well-formed replay of 20 frames with taps at 5 and 9. Each case damages it in one place,
    // so the message can be pinned to that place.
    const std::string good =
        R"({"format":1,"version":"0.1.0","mode":"endless","random":{"state":"0000000000000001","stream":"0000000000000003"},"dt":0.016666668,"taps":[5,9],"keys":[],"frames":20,"score":1})";
    // Replaces the first match only. `from` must occur in the text: otherwise find gives npos and
    // replace throws std::out_of_range, which makes a mistyped case fail loudly.
    auto with = [&good](const std::string& from, const std::string& to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    };
    // The messages name the place as well as the fault. Cutting the text after 40 characters puts
    // the parse error at column 41; a tap at 90 lies past the 20 frames and is reported by its
    // index, "taps"[1]; [9,5] breaks the rising order at the same index.
    const Case cases[] = {
        {"not JSON", good.substr(0, 40), "replay: not JSON: parse error at line 1, column 41"},
        {"not an object", "[1,2]", "replay: not a replay"},
        {"another format", with("\"format\":1", "\"format\":2"),
         "replay: format 2, this game reads format 1"},
        {"no mode", with("\"mode\":\"endless\",", ""), "replay: \"mode\" is missing"},
        {"an unknown mode", with("endless", "zen"),
         "replay: \"mode\" must be \"quest\" or \"endless\""},
        {"a press past the end", with("[5,9]", "[5,90]"),
         "replay: \"taps\"[1] must be a frame from 0 to 20"},
        {"presses out of order", with("[5,9]", "[9,5]"), "replay: \"taps\"[1] comes before"},
        {"a bad random state", with("0000000000000001", "xyz"),
         "replay: \"random\".\"state\" must be 16 hexadecimal digits"},
        {"no step", with("\"dt\":0.016666668", "\"dt\":0"),
         "replay: \"dt\" must be from 0.0001 to 1"},
        {"a quest without its record",
         with("\"mode\":\"endless\"", "\"mode\":\"quest\",\"level\":3"),
         "replay: \"record\" is missing"},
    };
    for (const Case& c : cases) {
        test_support::writeFile(dir / "r.json", c.text);
        const Outcome o = tickshot("--replay \"" + dir / "r.json" + "\" --headless");
        EXPECT_EQ(o.status, 2) << c.what;
        // The message must begin with the path of the file as it was given on the command line.
        EXPECT_NE(o.err.find(dir / "r.json" + ": " + c.message), std::string::npos)
            << c.what << ": " << o.err;
    }
    // Nothing was played with this data directory, so there is no kept replay to export.
    const Outcome none =
        tickshot("replay export 3 \"" + dir / "x.json" + "\" --data-dir \"" + dir.path() + "\"");
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("no replay of level 3 is kept"), std::string::npos) << none.err;
}

}  // namespace
