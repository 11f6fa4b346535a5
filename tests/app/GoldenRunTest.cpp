// The standard seeded runs of the real program, headless: the menu, an endless game with the
// bot, quest levels 1 and 100. Each run's event stream is held as a hash in
// tests/data/golden-runs.txt, so that a change of what the game does shows here and is taken as
// a decision, not by accident; and none of the runs writes a warning or an error on its log.
//
// After a deliberate change of behaviour, rewrite the file and commit it with the change:
//   TICKSHOT_UPDATE_GOLDEN=1 ctest --preset default -R GoldenRuns
// (the streams are kept under the build's golden-runs/ folder to compare the old and the new).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/testkit/TestSupport.h"
#include "tests/testkit/X11Session.h"

namespace {

namespace fs = std::filesystem;
using windowtest::Process;

struct GoldenRun {
    const char* name;
    std::vector<std::string> arguments;
    /// The input script, one action a line ("" for none).
    const char* script;
};

// Each run stands for a way into the game. The menu's script walks through its panels and
// starts level 1; the endless game (142 points, then a miss) meets every kind of clock, the
// achievements and the game-over panel; level 100 is solved in ten shots.
const std::vector<GoldenRun>& goldenRuns() {
    static const std::vector<GoldenRun> runs = {
        {"menu",
         {"--scene", "FirstScene", "--seed", "5", "--seconds", "14"},
         R"({"t": 0.5, "do": "press", "button": "btnLevelMode"}
{"t": 1.5, "do": "drag", "from": [900, 1000], "to": [300, 1000], "seconds": 0.3}
{"t": 3.0, "do": "drag", "from": [300, 1000], "to": [900, 1000], "seconds": 0.3}
{"t": 4.5, "do": "press", "button": "btnExitLevelChooser"}
{"t": 5.0, "do": "press", "button": "btnSetting"}
{"t": 5.5, "do": "press", "button": "btnSoundOn"}
{"t": 6.0, "do": "press", "button": "btnSoundOff"}
{"t": 6.5, "do": "key", "key": "escape", "down": true}
{"t": 6.6, "do": "key", "key": "escape", "down": false}
{"t": 7.0, "do": "press", "button": "btnLeaderboard"}
{"t": 8.0, "do": "key", "key": "escape", "down": true}
{"t": 8.1, "do": "key", "key": "escape", "down": false}
{"t": 8.5, "do": "press", "button": "btnAchievement"}
{"t": 9.5, "do": "key", "key": "escape", "down": true}
{"t": 9.6, "do": "key", "key": "escape", "down": false}
{"t": 10.0, "do": "press", "button": "btnLevelMode"}
{"t": 11.0, "do": "press", "level": 1}
)"},
        {"endless",
         {"--scene", "GameScene", "--mode", "endless", "--seed", "2", "--seconds", "90", "--bot"},
         ""},
        {"quest-1",
         {"--scene", "GameScene", "--mode", "quest", "--level", "1", "--seed", "3", "--seconds",
          "10", "--bot"},
         ""},
        {"quest-100",
         {"--scene", "GameScene", "--mode", "quest", "--level", "100", "--seed", "3", "--seconds",
          "40", "--bot"},
         ""},
    };
    return runs;
}

const fs::path kGoldenFile = fs::path(TICKSHOT_TESTDATA_DIR) / "golden-runs.txt";

// FNV-1a, 64 bits: stable across machines and compilers, enough to tell two streams apart.
uint64_t fnv1a(const std::string& bytes) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

std::string hex(uint64_t v) {
    std::ostringstream s;
    s << std::hex;
    s.width(16);
    s.fill('0');
    s << v;
    return s.str();
}

std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stream with each line's fields in name order: how an event is written (the order of its
// fields) is not what the game does.
std::string canonical(const std::string& events, int& lines) {
    std::string out;
    std::istringstream in(events);
    std::string line;
    lines = 0;
    while (std::getline(in, line)) {
        out += nlohmann::json::parse(line).dump();
        out += '\n';
        ++lines;
    }
    return out;
}

struct Golden {
    std::string hash;
    int lines = 0;
};

// "name hash lines" per line; '#' starts a comment.
std::map<std::string, Golden> readGolden() {
    std::map<std::string, Golden> golden;
    std::istringstream in(readText(kGoldenFile));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string name;
        Golden g;
        fields >> name >> g.hash >> g.lines;
        golden[name] = g;
    }
    return golden;
}

void writeGolden(const std::map<std::string, Golden>& golden) {
    std::ofstream out(kGoldenFile, std::ios::binary);
    out << "# The event streams of the standard seeded headless runs "
           "(tests/app/GoldenRunTest.cpp):\n"
           "# run, FNV-1a 64 of the stream with each event's fields in name order, its events.\n"
           "# A change here is a change of what the game does. Rewrite deliberately with\n"
           "#   TICKSHOT_UPDATE_GOLDEN=1 ctest --preset default -R GoldenRuns\n";
    for (const auto& [name, g] : golden) out << name << ' ' << g.hash << ' ' << g.lines << '\n';
}

TEST(GoldenRuns, EventStreamsMatchTheirHashesAndTheLogsHoldNoWarning) {
    const bool update = std::getenv("TICKSHOT_UPDATE_GOLDEN") != nullptr;
    const fs::path dir = fs::path(TICKSHOT_BINARY).parent_path() / "golden-runs";
    fs::create_directories(dir);

    // All runs at once: each is a process of its own, so none sees another's process-wide state.
    std::vector<Process> processes(goldenRuns().size());
    for (size_t i = 0; i < goldenRuns().size(); ++i) {
        const GoldenRun& run = goldenRuns()[i];
        std::vector<std::string> argv = {TICKSHOT_BINARY, "--headless", "--events",
                                         (dir / (std::string(run.name) + ".jsonl")).string()};
        argv.insert(argv.end(), run.arguments.begin(), run.arguments.end());
        if (*run.script) {
            const fs::path script = dir / (std::string(run.name) + "-input.jsonl");
            std::ofstream(script) << run.script;
            argv.insert(argv.end(), {"--input", script.string()});
        }
        ASSERT_TRUE(
            processes[i].start(argv, {}, (dir / (std::string(run.name) + ".log")).string()));
    }

    std::map<std::string, Golden> golden = readGolden();
    for (size_t i = 0; i < goldenRuns().size(); ++i) {
        const std::string name = goldenRuns()[i].name;
        SCOPED_TRACE(name);
        while (processes[i].running()) windowtest::sleepSeconds(0.05);
        const std::string output = readText(dir / (name + ".log"));
        ASSERT_EQ(processes[i].exitStatus(), 0) << output;
        EXPECT_EQ(test_support::warningLines(output), std::vector<std::string>{}) << output;

        Golden now;
        const std::string stream = canonical(readText(dir / (name + ".jsonl")), now.lines);
        now.hash = hex(fnv1a(stream));
        if (update) {
            golden[name] = now;
            continue;
        }
        ASSERT_TRUE(golden.count(name)) << "no hash for " << name << " in " << kGoldenFile;
        EXPECT_EQ(golden[name].hash, now.hash)
            << "the " << name << " run behaves differently (" << now.lines << " events, were "
            << golden[name].lines << "); its stream is " << (dir / (name + ".jsonl"))
            << ". If the change is meant, rewrite the hashes (see " << kGoldenFile << ").";
    }
    if (update) writeGolden(golden);
}

}  // namespace
