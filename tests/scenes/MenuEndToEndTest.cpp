// The real program from the menu: choose quest, press level 1, let the bot solve it, go back;
// the saved progress is read back through the program's own store command.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/testkit/MenuRun.h"

namespace {

namespace fs = std::filesystem;

// Runs the built program as a child process and judges it by its exit status and the JSON it
// prints. runProgram collects status and output, and lastJson picks the summary out of the log
// lines around it. The first test plays a scripted level, then reads the progress back with a
// second process, so the values must have reached the disk. The second checks which scene, mode
// and level the arguments select.
struct Output {
    int status = -1;
    std::string text;
};

// The command passes through a shell, so callers must quote paths themselves. Standard error is
// merged into the text, which lets a failure message show the whole log. Status is -1 when the
// pipe cannot be opened or the program ends by a signal.
Output runProgram(const std::string& arguments) {
    const std::string command = std::string("\"") + TICKSHOT_BINARY + "\" " + arguments + " 2>&1";
    Output out;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.text.append(buffer, n);
    const int status = ::pclose(pipe);
    out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

std::string quoted(const fs::path& p) { return "\"" + p.string() + "\""; }

// The last line of the output that parses as a JSON object.
nlohmann::json lastJson(const std::string& text) {
    // Stays null when no line holds an object; value() on null throws, so a run without a summary
    // fails the test.
    nlohmann::json found;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        // With exceptions off, an ordinary log line gives a discarded value, which is not an
        // object and is passed over.
        nlohmann::json line =
            nlohmann::json::parse(text.substr(start, end - start), nullptr, false);
        if (line.is_object()) found = line;
        start = end + 1;
    }
    return found;
}

TEST(MenuEndToEnd, QuestLevelOneFromTheMenuIsSavedAsSolvedWithItsStar) {
    const fs::path dir = fs::path(::testing::TempDir()) / "menu_end_to_end";
    // Leftover progress from an earlier run would satisfy the checks below, so the folder starts
    // out empty.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path data = dir / "data";

    ASSERT_EQ(runProgram("prefs dump --data-dir " + quoted(data)).status, 0)
        << "'prefs dump' fails on an empty data folder";

    // The shipped level file when there is one; otherwise one easy level of two clocks.
    std::string levels;
    const fs::path shipped =
        fs::path(TICKSHOT_SOURCE_DIR) / "Assets/_Zendrival/Resources/LevelsData.json";
    if (!fs::exists(shipped)) {
        const fs::path file = dir / "levels.txt";
        std::ofstream(file) << levelText(1);
        levels = " --levels " + quoted(file);
    }
    const fs::path script = dir / "script.jsonl";
    // The temporary stream closes at the end of the statement, so the script is completely written
    // before the program starts.
    std::ofstream(script) << R"({"t":0.5,"do":"press","button":"btnLevelMode"})"
                             "\n"
                          << R"({"t":1,"do":"press","level":1})"
                             "\n"
                          << R"({"t":12,"do":"press","button":"btnBack"})"
                             "\n";

    // The run lasts 14 seconds, two more than the time of the last press, which leaves room for
    // the return to the menu.
    const Output run = runProgram("--headless --data-dir " + quoted(data) + " --input " +
                                  quoted(script) + " --bot --seconds 14" + levels);
    ASSERT_EQ(run.status, 0) << run.text;
    const nlohmann::json summary = lastJson(run.text);
    EXPECT_EQ(summary.value("scene", ""), "FirstScene") << run.text;

    const Output dump = runProgram("prefs dump --data-dir " + quoted(data));
    ASSERT_EQ(dump.status, 0) << dump.text;
    const nlohmann::json prefs = lastJson(dump.text);
    // The null default turns a missing key into a failed comparison that prints the dump, instead
    // of an exception.
    EXPECT_EQ(prefs.value("LevelSolved", nlohmann::json()), "1;") << dump.text;
    EXPECT_EQ(prefs.value("LevelHasStar", nlohmann::json()), "1;") << dump.text;
    EXPECT_EQ(prefs.value("MaxLevelSolved", nlohmann::json()), 1) << dump.text;
    EXPECT_EQ(prefs.value("BRENVIK_COINS", nlohmann::json()), 1) << dump.text;
}

TEST(MenuEndToEnd, ALevelNamedAlonePlaysThatLevelInQuestMode) {
    struct Case {
        const char* arguments;
        const char* scene;
        const char* mode;
        int level;
    };
    // A level alone selects the game scene and quest mode; an explicit mode or scene replaces just
    // that choice. With no arguments the menu opens in endless mode at level 1.
    const Case cases[] = {
        {"--level 3", "GameScene", "Quest", 3},
        {"--level 3 --mode endless", "GameScene", "Endless", 3},
        {"--level 2 --scene FirstScene", "FirstScene", "Quest", 2},
        {"", "FirstScene", "Endless", 1},
    };
    for (const Case& c : cases) {
        const Output run = runProgram(std::string("--headless --frames 2 ") + c.arguments);
        ASSERT_EQ(run.status, 0) << c.arguments << "\n" << run.text;
        const nlohmann::json summary = lastJson(run.text);
        EXPECT_EQ(summary.value("scene", ""), c.scene) << c.arguments;
        EXPECT_EQ(summary.value("mode", ""), c.mode) << c.arguments;
        EXPECT_EQ(summary.value("level", 0), c.level) << c.arguments;
    }
}

}  // namespace
