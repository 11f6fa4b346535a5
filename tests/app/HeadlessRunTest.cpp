/*
 * Plays whole games without a window and judges them by what comes out: the exit status, the
 * printed summary, the event stream, the notices and the stored progress. Most tests fill in
 * RunOptions, call runHeadless inside the test process through a shared fixture, and compare the
 * summary with the events or with what the store holds. The runs of one test write their events to
 * the same path, so the text is read back before the next run starts. Where the process itself
 * matters, the real binary is started through a shell or the run is moved to an unprivileged
 * child. The script parser is also tested alone.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/io/Resources.h"
#include "engine/prefs/Prefs.h"
#include "levels/LevelFile.h"
#include "levels/LevelManager.h"
#include "tests/testkit/TestSupport.h"
#include "tickshot/HeadlessRun.h"
#include "tickshot/InputScript.h"

namespace fs = std::filesystem;

namespace {

// What one run left behind. The events are held as text, so they stay valid after a later run
// writes to the same path.
struct Output {
    int status;
    std::string out, err, events;
    // The summary is the last line of the output. Searching from size() - 2 steps over the closing
    // line end; when there is no earlier line break, the whole output is parsed. Output that is
    // not JSON there, or is empty, makes parse throw.
    nlohmann::json summary() const {
        auto pos = out.rfind('\n', out.size() - 2);
        return nlohmann::json::parse(pos == std::string::npos ? out : out.substr(pos + 1));
    }
};

struct HeadlessRuns : ::testing::Test {
    test_support::TempDir scratch;  // a folder of its own, so that parallel runs never meet
    fs::path dir{scratch.path()};

    // The options are taken by value, so a test can change its own copy and run it again without
    // seeing the two fields set here. If there is no file at the events path, events is simply
    // empty.
    Output run(RunOptions o) {
        o.headless = true;
        o.eventsPath = (dir / "events.jsonl").string();
        std::ostringstream out, err;
        Output r;
        r.status = runHeadless(o, out, err);
        r.out = out.str();
        r.err = err.str();
        std::ifstream in(o.eventsPath);
        std::stringstream ss;
        ss << in.rdbuf();
        r.events = ss.str();
        return r;
    }
    // A bot game by default; tests that bring their own input set bot to None so that its shots do
    // not mix with theirs.
    RunOptions endless(uint64_t seed, double seconds) {
        RunOptions o;
        o.scene = "GameScene";
        o.mode = "endless";
        o.seed = seed;
        o.seconds = seconds;
        o.bot = RunOptions::Bot::Careful;
        return o;
    }
    // The unnamed stream is destroyed at the end of its statement, so the text is flushed and the
    // file closed before the path is handed out. A file of the same name is replaced.
    std::string write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }
};

}  // namespace

// Two runs with seed 7 must agree in every byte of events and output, and seed 8 must differ,
// which shows that the seed has an effect. The check for shots rules out runs that agree only
// because nothing was played.
TEST_F(HeadlessRuns, SameSeedSameRunFrameForFrame) {
    Output a = run(endless(7, 20));
    Output b = run(endless(7, 20));
    Output c = run(endless(8, 20));
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(a.events, b.events);
    EXPECT_EQ(a.out, b.out);
    EXPECT_NE(a.events, c.events);
    EXPECT_GT(a.summary()["shots"].get<int>(), 0);
}

TEST_F(HeadlessRuns, SummaryTellsTheGameTruthfully) {
    RunOptions o = endless(1, 120);
    o.scene.clear();  // a mode named without a scene plays it
    Output r = run(o);
    ASSERT_EQ(r.status, 0) << r.err;
    nlohmann::json s = r.summary();
    // The events are counted here independently of the program's own totals, so a counter that
    // drifts from what happened shows up below.
    int shots = 0, hits = 0, misses = 0;
    std::istringstream lines(r.events);
    std::string line;
    while (std::getline(lines, line)) {
        auto e = nlohmann::json::parse(line);
        ASSERT_TRUE(e.contains("frame") && e.contains("t"));
        // The comparison yields a bool, which adds 1 for a matching event and 0 otherwise.
        shots += e["ev"] == "shot";
        hits += e["ev"] == "hit";
        misses += e["ev"] == "miss";
    }
    EXPECT_EQ(s["shots"], shots);
    EXPECT_EQ(s["hits"], hits);
    EXPECT_EQ(s["score"], hits);  // endless: one point a hit
    // An endless game ends at its first miss, so the stream holds one miss if the game is over and
    // none if it is still going.
    EXPECT_EQ(s["gameOver"].get<bool>(), misses == 1);
    EXPECT_EQ(s["state"], misses == 1 ? "GameOver" : "Playing");
    // 120 seconds at 60 frames a second make 7200 frames. The count is the same when the game ends
    // early, because the run goes on to its full time.
    EXPECT_EQ(s["frames"], 7200);
    EXPECT_EQ(s["scene"], "GameScene");
}

TEST_F(HeadlessRuns, BestScorePersistsInTheDataDirectory) {
    RunOptions o = endless(1, 60);
    o.dataDir = (dir / "data").string();
    Output first = run(o);
    ASSERT_EQ(first.status, 0) << first.err;
    int best = first.summary()["highScore"];
    // A best score of 0 would also match an empty store, so the comparison after the second run
    // needs a positive one.
    ASSERT_GT(best, 0);
    // With no bot and no script the second run scores nothing, so the best score it reports can
    // only have come from the data directory.
    o.bot = RunOptions::Bot::None;
    o.seconds = 1;
    Output second = run(o);
    EXPECT_EQ(second.summary()["highScore"], best);
    EXPECT_EQ(second.summary()["score"], 0);
}

TEST_F(HeadlessRuns, ScriptedShotsAndButtonPresses) {
    RunOptions o = endless(3, 2);
    o.bot = RunOptions::Bot::None;
    o.inputFile =
        write("script.jsonl",
              "# fire twice: the first comes too early (shooting opens after the grow-in)\n"
              "{\"t\": 0.1, \"do\": \"shoot\"}\n"
              "{\"t\": 1.0, \"do\": \"press\", \"button\": \"btnShoot\"}\n"
              "{\"t\": 1.5, \"do\": \"press\", \"button\": \"noSuchButton\"}\n");
    Output r = run(o);
    ASSERT_EQ(r.status, 0) << r.err;
    // The shot at 0.1 is not counted, the button press at 1.0 is. The press of an unknown button
    // does not fail the run; it leaves an event with pressed false.
    EXPECT_EQ(r.summary()["shots"], 1);
    EXPECT_NE(r.events.find("\"button\":\"noSuchButton\",\"pressed\":false"), std::string::npos);
}

TEST_F(HeadlessRuns, APressNoFingerCouldMakeIsRefusedWithItsReason) {
    // The shipped menu with fresh progress: only level 1 is open, the grid shows levels 1-12.
    struct Case {
        const char* action;
        bool pressed;
        const char* reason;
    };
    // The order matters, as all presses happen in one run. The second one opens the level grid,
    // which then covers the endless button and makes the level presses meaningful. Level 13 is on
    // the grid's second page, hence off screen.
    const Case cases[] = {
        {R"("button": "btnExitSettings")", false, "hidden"},
        {R"("button": "btnLevelMode")", true, ""},
        {R"("button": "btnSurvivalMode")", false, "covered by levelScrollView (LevelButton)"},
        {R"("level": 3)", false, "not interactable"},
        {R"("level": 13)", false, "off screen"},
        {R"("button": "noSuchButton")", false, "no such button"},
    };
    std::string script;
    double t = 0.3;
    for (const Case& c : cases) {
        // One action to a line, 0.2 seconds apart: the six presses fall at 0.3, 0.5 and so on to
        // 1.3. After the loop t is 1.5, which becomes the length of the run and leaves the last
        // press time to be handled.
        script += "{\"t\": " + std::to_string(t) + R"(, "do": "press", )" + c.action + "}\n";
        t += 0.2;
    }
    RunOptions o;
    o.seconds = t;
    o.inputFile = write("presses.jsonl", script);
    Output r = run(o);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<nlohmann::json> presses;
    std::istringstream lines(r.events);
    for (std::string line; std::getline(lines, line);) {
        nlohmann::json e = nlohmann::json::parse(line);
        if (e["ev"] == "press") presses.push_back(e);
    }
    // A refused press must leave an event too; the equal count also makes indexing cases by i
    // valid.
    ASSERT_EQ(presses.size(), std::size(cases));
    for (size_t i = 0; i < presses.size(); ++i) {
        SCOPED_TRACE(cases[i].action);
        // Script lines count from 1, so the case at index i stands on line i + 1.
        EXPECT_EQ(presses[i]["line"], i + 1);
        EXPECT_EQ(presses[i]["pressed"], cases[i].pressed);
        EXPECT_EQ(presses[i].value("reason", ""), cases[i].reason);
    }
    // The covered endless button started nothing.
    EXPECT_EQ(r.summary()["scene"], "FirstScene");
}

TEST_F(HeadlessRuns, BadInputStopsWithTheLineAndStatus2) {
    struct Case {
        std::string script;
        const char* expect;
    };
    // Some rows sit just past a numeric limit. 1e39 fits a double but not a float. 4294967299 is
    // 2^32 + 3 and would turn into level 3 if cut to 32 bits, as -4294967295 would turn into level
    // 1. 1e400 overflows a double, so the JSON parser itself rejects the line and the message is
    // not about "t".
    const Case cases[] = {
        {"{\"t\": 1, \"do\": \"shoot\"}\nnot json\n", "script.jsonl:2: not a JSON object"},
        {"{\"t\": 1, \"do\": \"dance\"}\n", "script.jsonl:1: unknown action \"dance\""},
        {"{\"do\": \"shoot\"}\n", "script.jsonl:1: \"t\" must be a time"},
        {"{\"t\": 1, \"do\": \"key\", \"key\": \"f13\"}\n", "unknown key \"f13\""},
        {"{\"t\": 1, \"do\": \"drag\", \"from\": [1]}\n", "\"from\" must be [x, y]"},
        {"{\"t\": 1, \"do\": \"drag\", \"from\": [1e39, 0], \"to\": [0, 0]}\n",
         "\"from\" is out of range"},
        {"{\"t\": 1, \"do\": \"drag\", \"from\": [0, 0], \"to\": [0, 0], \"seconds\": 1e9}\n",
         "\"seconds\" of a drag must be 0 to 60"},
        {"{\"t\": 1, \"do\": \"key\", \"key\": \"space\", \"down\": \"yes\"}\n",
         "\"down\" must be true or false"},
        {"{\"t\": 1, \"do\": \"pad\", \"button\": \"x\"}\n", "unknown pad button"},
        {"{\"t\": 1, \"do\": \"pad\", \"axis\": \"lefty\", \"value\": 2}\n",
         "\"value\" of a pad axis must be a number from -1 to 1"},
        {"{\"t\": 1, \"do\": \"pad\"}\n", "pad needs \"button\" or \"axis\""},
        {"{\"t\": 1, \"do\": \"machines\", \"step\": 0}\n",
         "machines takes \"pause\" (true or false), \"step\" (frames, 1 or more)"},
        {"{\"t\": 1, \"do\": \"machines\", \"break\": \"Tick\"}\n", "not \"break\" = \"Tick\""},
        {"{\"t\": 1, \"do\": \"press\", \"level\": 4294967299}\n", "press needs"},
        {"{\"t\": 1, \"do\": \"press\", \"level\": -4294967295}\n", "press needs"},
        {"{\"t\": 1e400, \"do\": \"shoot\"}\n", "script.jsonl:1: not a JSON object"},
        {"{\"t\": 1, \"do\": \"\\u001b[2J\"}\n", "unknown action \"\\x1b[2J\""},
        {"{\"t\": 1, \"do\": \"shoot\", \"pad\": \"" + std::string(kMaxScriptLine, 'x') + "\"}\n",
         "script.jsonl:1: a line longer than 65536 bytes"},
    };
    for (const Case& c : cases) {
        RunOptions o = endless(1, 1);
        o.inputFile = write("script.jsonl", c.script);
        Output r = run(o);
        // The failure texts are cut short because one of the scripts is longer than kMaxScriptLine
        // bytes.
        EXPECT_EQ(r.status, 2) << c.script.substr(0, 80);
        EXPECT_NE(r.err.find(c.expect), std::string::npos) << r.err.substr(0, 200);
        // The escape character decoded from the script must be shown as the text \x1b; printed
        // raw, it would act on the reader's terminal.
        EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
        // The script is refused before any summary is printed.
        EXPECT_TRUE(r.out.empty());
    }
}

TEST_F(HeadlessRuns, AGamepadPlaysTheMenuAndTheGameThroughTheScript) {
    // The d-pad shows the focus (on Quest), the stick moves it down to Endless (a lean that
    // eases to 0.4 moves it once), A starts the game, A shoots, B goes back to the menu; then
    // A (on Quest again) and A open the grid and its first level; Start pauses it, and on the
    // pause panel the d-pad moves the focus from Resume to Menu, which A presses.
    const std::string script = R"({"t": 0.5, "do": "pad", "button": "dpdown"}
{"t": 0.55, "do": "pad", "button": "dpdown", "down": false}
{"t": 0.7, "do": "pad", "axis": "lefty", "value": 0.8}
{"t": 0.75, "do": "pad", "axis": "lefty", "value": 0.4}
{"t": 0.8, "do": "pad", "axis": "lefty", "value": 0.1}
{"t": 0.9, "do": "pad", "button": "a"}
{"t": 0.95, "do": "pad", "button": "a", "down": false}
{"t": 2.5, "do": "pad", "button": "a"}
{"t": 2.55, "do": "pad", "button": "a", "down": false}
{"t": 4.0, "do": "pad", "button": "b"}
{"t": 4.05, "do": "pad", "button": "b", "down": false}
{"t": 4.7, "do": "pad", "button": "a"}
{"t": 4.75, "do": "pad", "button": "a", "down": false}
{"t": 5.2, "do": "pad", "button": "a"}
{"t": 5.25, "do": "pad", "button": "a", "down": false}
{"t": 6.5, "do": "pad", "button": "start"}
{"t": 6.55, "do": "pad", "button": "start", "down": false}
{"t": 6.8, "do": "pad", "button": "dpdown"}
{"t": 6.85, "do": "pad", "button": "dpdown", "down": false}
{"t": 7.0, "do": "pad", "button": "a"}
{"t": 7.05, "do": "pad", "button": "a", "down": false}
)";
    // No scene is named, so the run starts in the menu, where the first pad presses belong. It
    // lasts half a second beyond the press at 7.0 so that the change back to the menu is still
    // recorded.
    RunOptions o;
    o.seed = 3;
    o.seconds = 7.5;
    o.inputFile = write("pad.jsonl", script);
    Output r = run(o);
    ASSERT_EQ(r.status, 0) << r.err;
    // The stream is reduced to the steps that prove the path: scene changes, shots heard as their
    // sound, and state changes into or out of Paused. Other events may be added or moved without
    // breaking the test.
    std::vector<std::string> seen;
    std::istringstream lines(r.events);
    for (std::string line; std::getline(lines, line);) {
        nlohmann::json e = nlohmann::json::parse(line);
        if (e["ev"] == "scene") seen.push_back("scene " + e["name"].get<std::string>());
        if (e["ev"] == "sound" && e["name"] == "shoot") seen.push_back("shot");
        if (e["ev"] == "state" && (e["to"] == "Paused" || e["from"] == "Paused"))
            seen.push_back("state " + e["to"].get<std::string>());
    }
    // Leaving through the pause panel's Menu button also ends the pause, so "state Playing" comes
    // before the last scene change although Resume was not pressed.
    EXPECT_EQ(seen, (std::vector<std::string>{"scene FirstScene", "scene GameScene", "shot",
                                              "scene FirstScene", "scene GameScene", "state Paused",
                                              "state Playing", "scene FirstScene"}));
    EXPECT_EQ(r.summary()["mode"], "Quest") << "the last game was the first level";
}

namespace {

/// The program run with these words; its exit status and its standard error.
std::pair<int, std::string> program(const std::string& words) {
    // The order of the redirections matters: standard error is first sent to the pipe, then
    // standard output alone is dropped. The other way round both would be lost. The shell also
    // splits the words, so the quotes in ' 7' keep the leading space in the argument.
    const std::string command = std::string(TICKSHOT_BINARY) + " --headless --scene GameScene " +
                                words + " 2>&1 >/dev/null";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[256];
    while (pipe && fgets(buffer, sizeof buffer, pipe)) output += buffer;
    const int status = pipe ? pclose(pipe) : -1;
    // Only a normal exit has a status to decode. Anything else, a pipe that did not open included,
    // gives -1, which none of the cases expects.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

}  // namespace

// Options no run can mean are refused with exit 2 before the run; events that cannot be
// written fail the run with exit 1 naming the file and the cause.
TEST(HeadlessProgram, RefusesWhatNoRunCanMeanAndReportsEventsItCouldNotWrite) {
    struct Case {
        const char* words;
        int status;
        const char* says;
    };
    // 18446744073709551615 is 2^64 - 1, the largest seed, and must run; one more must be refused.
    // /dev/zero has no end, so it has to be refused before it is read. /dev/full can be opened but
    // fails on writing, so its error belongs to the run and gives 1, not 2.
    const Case cases[] = {
        {"--seed -1", 2, "--seed: -1 is not a whole number from 0 to 18446744073709551615"},
        {"--seed 18446744073709551616", 2, "is not a whole number"},
        {"--seed 100000000000000000000000000", 2, "is not a whole number"},
        {"--seed 1.5", 2, "is not a whole number"},
        {"--seed ' 7'", 2, "is not a whole number"},
        {"--seed 18446744073709551615 --seconds 0.05", 0, ""},
        {"--seconds nan", 2, "not a finite number: nan"},
        {"--seconds inf", 2, "not a finite number"},
        {"--dt nan --seconds 1", 2, "not a finite number"},
        {"--input /dev/zero", 2, "/dev/zero: --input reads a regular file"},
        {"--seconds 0.5 --events /dev/full", 1,
         "cannot write events to /dev/full: No space left on device"},
    };
    for (const Case& c : cases) {
        const auto [status, err] = program(c.words);
        EXPECT_EQ(status, c.status) << c.words << ": " << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << c.words << ": " << err;
    }
}

TEST_F(HeadlessRuns, AnUnknownSceneIsReported) {
    // The options are those of a good run except for the scene's name, so the status can only come
    // from that.
    RunOptions o = endless(1, 1);
    o.scene = "NoSuchScene";
    Output r = run(o);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("unknown scene \"NoSuchScene\""), std::string::npos);
}

// Progress that cannot be read never stops the game: the file stays as it is, progress lives in
// memory for the run, and the notice names the file and what to do.
TEST_F(HeadlessRuns, AnUnreadableStoreIsLeftAloneAndTheRunGoesOn) {
    const std::string bytes = "this is not a preference store";
    fs::create_directories(dir / "bad");
    const std::string path = (dir / "bad" / "prefs.sqlite").string();
    // The file has the name the game gives its store and is in place before the run, so the run
    // meets it when it opens its progress.
    test_support::writeFile(path, bytes);
    RunOptions o = endless(1, 1);
    o.dataDir = (dir / "bad").string();
    Output r = run(o);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string notice = r.summary().value("notice", "");
    EXPECT_NE(notice.find(path + ": not a preference store"), std::string::npos) << notice;
    EXPECT_NE(notice.find("move " + path + " aside to start afresh"), std::string::npos) << notice;
    // The bytes are compared, not just the file's presence: a store created over the old file
    // would lose what the player might still recover.
    EXPECT_EQ(test_support::readFile(path), bytes);
    EXPECT_EQ(fs::directory_iterator(dir / "bad")->path().filename(), "prefs.sqlite");
}

// A store the game cannot write still shows the progress it holds: the notice says that nothing
// new is saved, and never advises moving the readable file aside.
TEST_F(HeadlessRuns, AStoreThatCannotBeWrittenIsReadAndLeftAsItIs) {
    const std::string store = dir / "store";
    fs::create_directories(store);
    const std::string path = store + "/prefs.sqlite";
    {
        // The inner block closes the store before its bytes are read and its permissions are taken
        // away.
        auto prefs = engine::Prefs::open(path);
        prefs->setString("LevelSolved", "1;2;3;4;5;");
        prefs->setInt("MaxLevelSolved", 5);
    }
    const std::string bytes = test_support::readFile(path);
    // The folder is closed to writing as well as the file, because SQLite puts its journal beside
    // the database. The scratch folder above it is opened to other users so that the child can
    // reach the store.
    chmod(path.c_str(), 0444);
    chmod(store.c_str(), 0555);
    chmod(dir.c_str(), 0755);
    // Root is not held back by permission bits, so the run is made in a child without privileges.
    // Only a text comes back from it, so the status and the notice are joined with a space.
    const test_support::ChildResult r = test_support::runUnprivileged([&] {
        RunOptions o;
        o.headless = true;
        o.scene = "FirstScene";
        o.dataDir = store;
        o.seconds = 0.5;
        std::ostringstream out, err;
        const int status = runHeadless(o, out, err);
        // Cutting at the last opening brace works only while this run's summary holds no nested
        // object; with one, the cut would begin inside it.
        const std::string summary = out.str().substr(out.str().rfind('{'));
        return std::to_string(status) + " " +
               nlohmann::json::parse(summary).value("notice", std::string());
    });
    // Write permission is given back because the scratch folder cannot be emptied while its
    // subfolder is read-only.
    chmod(store.c_str(), 0755);
    EXPECT_EQ(r.text.rfind("0 ", 0), 0u) << r.text;
    // The last notice of the run is the first write that failed (the device's id).
    EXPECT_NE(r.text.find(path + ": cannot set key"), std::string::npos) << r.text;
    // The cause must be named as well, so that the player can tell a read-only store from a
    // damaged one.
    EXPECT_NE(r.text.find("the store is open for reading only"), std::string::npos) << r.text;
    EXPECT_EQ(r.text.find("aside"), std::string::npos) << r.text;
    EXPECT_EQ(test_support::readFile(path), bytes);
}

namespace {

// The first `count` shipped levels as a level file.
std::string shippedLevels(size_t count) {
    // The shipped file is split into its records, and each one is trimmed and closed again with
    // ";" and a line end. The count is not checked against the number of records, so it must not
    // exceed it.
    const LevelPieces pieces = LevelFile::split(engine::Resources::readText(
        std::string(TICKSHOT_SOURCE_DIR) + "/" + LevelManager::DATA_PATH));
    std::string text;
    for (size_t i = 0; i < count; ++i) text += std::string(LevelFile::trim(pieces[i])) + ";\n";
    return text;
}

}  // namespace

// A quest start of a level that is missing or broken says which, and the run fails with 3.
TEST_F(HeadlessRuns, AQuestLevelThatCannotStartIsNamedAndFailsTheRun) {
    const std::string two = shippedLevels(2);
    // The byte at which the second record starts: just past the two characters that end the first.
    const size_t second = two.find(";\n") + 2;
    struct Case {
        int level;
        std::string levels;
        std::string problem;
    };
    // Level 7 is asked of a file with two levels. In the other case record 1 stays whole and
    // record 2 breaks off: counted from 0, its "[" is at offset 31, so the error is reported at
    // 32, where a value should follow. The position is counted from the start of the file, hence
    // the sum with second.
    const Case cases[] = {
        {7, two, "it is not in the level file"},
        {2, two.substr(0, second) + "{\"levelNumber\":2,\"getStarTime\":[;\n",
         "its record is broken: record 2 at byte " + std::to_string(second + 32)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        RunOptions o;
        o.scene = "GameScene";
        o.mode = "quest";
        o.level = c.level;
        o.seconds = 1;
        o.levelsFile = write("levels.json", c.levels);
        Output r = run(o);
        EXPECT_EQ(r.status, 3) << r.err;
        const nlohmann::json summary = r.summary();
        // A level that cannot start leaves the player in the menu, not in an empty game.
        EXPECT_EQ(summary["scene"], "FirstScene");
        EXPECT_EQ(summary["levelProblem"]["level"], c.level);
        // Only the beginning is compared, as the parser's own detail may follow it.
        EXPECT_EQ(summary["levelProblem"]["problem"].get<std::string>().rfind(c.problem, 0), 0u)
            << summary;
        EXPECT_EQ(
            summary.value("notice", "")
                .rfind("Level " + std::to_string(c.level) + " cannot be played: " + c.problem, 0),
            0u)
            << summary;
    }
}

// The parser stops at a NUL: the line must be refused, not read as what stood before it.
TEST(InputScript, ALineHoldingANulIsAnErrorNamingTheLine) {
    // The length is given because the literal holds a NUL, at which a plain conversion would stop.
    // The action takes 23 characters, so the NUL is at column 24; with three braces and the line
    // end that makes 28.
    const std::string text = std::string("{\"t\": 1, \"do\": \"shoot\"}\n") +
                             std::string("{\"t\": 2, \"do\": \"shoot\"}\0{{{\n", 28);
    try {
        parseInputScript(text, "script.jsonl");
        // Reached only when nothing was thrown; without it the test would pass on a parser that
        // accepts the line.
        ADD_FAILURE() << "a NUL byte was read";
    } catch (const ScriptError& e) {
        EXPECT_STREQ(e.what(), "script.jsonl:2: a NUL byte at column 24");
    }
}

TEST(InputScript, OrdersByTimeKeepingFileOrder) {
    // The file's first action has the latest time and must come out last. The other two share time
    // 1 and must keep their order, the key before the press.
    auto actions = parseInputScript(
        "{\"t\": 2, \"do\": \"shoot\"}\n{\"t\": 1, \"do\": \"key\", \"key\": \"space\", \"down\": "
        "false}\n"
        "{\"t\": 1, \"do\": \"press\", \"level\": 3}\n",
        "s");
    // Stops the test before the indexing below if the count is wrong.
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(actions[0].kind, ScriptAction::Kind::Key);
    EXPECT_FALSE(actions[0].down);
    EXPECT_EQ(actions[1].level, 3);
    EXPECT_EQ(actions[2].kind, ScriptAction::Kind::Shoot);
}

#include "levels/LevelFile.h"
#include "screens/LevelScroller.h"

TEST_F(HeadlessRuns, ScriptedDragTurnsTheLevelGridToTheNextPage) {
    std::string text;
    // Thirty levels at twelve to a page fill three pages, 12 + 12 + 6, so there is a next page to
    // turn to.
    for (int n = 1; n <= 30; ++n) {
        LevelData level;
        level.levelNumber = n;
        level.getStarTime = 20;
        level.listClockData = {ClockData{true,
                                         ClockType::NORMAL,
                                         ArrowRotatingDirection::CLOCKWISE,
                                         90,
                                         {0, -1},
                                         {0.5f, 0.5f}},
                               ClockData{false,
                                         ClockType::NORMAL,
                                         ArrowRotatingDirection::CLOCKWISE,
                                         90,
                                         {0, 1},
                                         {0.5f, 0.5f}}};
        text += LevelFile::writeRecord(level) + ";\n";
    }
    // The scroll position is static and would carry over from an earlier run in this process, so
    // it is reset before the run and again at the end for the tests that follow.
    LevelScroller::resetStatics();
    RunOptions o;
    o.levelsFile = write("levels.json", text);
    o.seconds = 3;
    // The drag starts half a second after the grid is opened and moves 600 units to the left in
    // 0.3 seconds.
    o.inputFile = write("drag.jsonl",
                        "{\"t\": 0.5, \"do\": \"press\", \"button\": \"btnLevelMode\"}\n"
                        "{\"t\": 1.0, \"do\": \"drag\", \"from\": [900, 1000], \"to\": [300, "
                        "1000], \"seconds\": 0.3}\n");
    Output r = run(o);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.summary()["scene"], "FirstScene");
    // One page step to the left (page 1 of 0..2).
    EXPECT_LT(LevelScroller::anchoredPositionX, -100.0f);
    LevelScroller::resetStatics();
}

// `--level N` on a level the player cannot open yet plays it as practice: solved or not, the
// store's progress is left as it was, and the run says so. An open level is recorded as usual.
struct PracticeCase {
    // Also the suffix of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    const char* solved;  ///< the stored solved list
    // With 0 the key is not written at all, as in a store that has seen no game.
    int maxSolved;
    int level;
    // The expected outcome: true when the level is not open for this store.
    bool practice;
};

// Adds a parameter to the fixture, so these tests share its run helper and scratch folder.
class PracticeRuns : public HeadlessRuns, public ::testing::WithParamInterface<PracticeCase> {};

TEST_P(PracticeRuns, ALevelNotYetOpenRecordsNothing) {
    const PracticeCase& c = GetParam();
    const fs::path data = dir / "data";
    fs::create_directories(data);
    const std::vector<std::string> keys = {"LevelSolved", "LevelHasStar", "MaxLevelSolved",
                                           "BRENVIK_COINS"};
    // Opens the store anew for each call, so it sees what is on disk. An absent key is told apart
    // from one holding a default value, and each present key is read both as text and as a number,
    // so a change in either form shows.
    auto progress = [&] {
        auto store = engine::Prefs::open((data / "prefs.sqlite").string());
        std::vector<std::string> values;
        for (const std::string& key : keys)
            values.push_back(store->hasKey(key)
                                 ? store->getString(key, "") + std::to_string(store->getInt(key, 0))
                                 : "absent");
        return values;
    };
    {
        // The store is closed at the end of this block, before the snapshot and the run open it
        // for themselves.
        auto store = engine::Prefs::open((data / "prefs.sqlite").string());
        if (*c.solved) store->setString("LevelSolved", c.solved);
        if (c.maxSolved) store->setInt("MaxLevelSolved", c.maxSolved);
    }
    // Taken after the seeding, so any difference found later is the run's own doing.
    const std::vector<std::string> before = progress();

    RunOptions o;
    o.scene = "GameScene";
    o.mode = "quest";
    o.level = c.level;
    o.seed = 3;
    o.seconds = 40;
    o.bot = RunOptions::Bot::Careful;
    o.dataDir = data.string();
    Output r = run(o);
    ASSERT_EQ(r.status, 0) << r.err;
    // An unsolved level would leave the store unchanged in any case, and the comparison at the end
    // would prove nothing about practice.
    ASSERT_EQ(r.summary()["state"], "LevelCompleted") << "the bot solves the level";
    // Practice must be announced in three ways, the event, the explanation and the "not recorded"
    // text, and an open level must show none of them.
    EXPECT_EQ(r.events.find("\"ev\":\"practice\"") != std::string::npos, c.practice);
    EXPECT_EQ(r.events.find("is not open yet: practice, nothing is recorded") != std::string::npos,
              c.practice);
    EXPECT_EQ(r.events.find("Practice: not recorded") != std::string::npos, c.practice);
    // The opposite check for open levels shows that the watched keys do change when a result is
    // recorded, even for a level solved before.
    if (c.practice)
        EXPECT_EQ(progress(), before);
    else
        EXPECT_NE(progress(), before);
}

// With levels 1 to 3 solved, level 4 is the next one open and is recorded, while 7 is still
// closed. A fresh store has level 5 closed. Solving level 2 again counts as ordinary play.
INSTANTIATE_TEST_SUITE_P(
    Levels, PracticeRuns,
    ::testing::Values(PracticeCase{"FreshStoreLevel5", "", 0, 5, true},
                      PracticeCase{"ThreeSolvedLevel7", "1;2;3;", 3, 7, true},
                      PracticeCase{"ThreeSolvedLevel4IsOpen", "1;2;3;", 3, 4, false},
                      PracticeCase{"ASolvedLevelAgain", "1;2;3;", 3, 2, false}),
    [](const auto& info) { return std::string(info.param.name); });
