// The standard runs in a real window (the menu, an endless game, quest levels 1 and 100) write
// no warning and no error on their log, from start to a clean quit.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/testkit/TestSupport.h"
#include "tests/testkit/X11Session.h"

namespace {

using windowtest::Process;
using windowtest::sleepSeconds;
using windowtest::X11Session;

// The number of windows titled "tickshot" on the display.
size_t windowCount(const X11Session& x) {
    const std::string out = x.run({"xdotool", "search", "--name", "^tickshot$"});
    size_t lines = 0;
    for (char c : out) lines += c == '\n';
    return lines;
}

}  // namespace

TEST(QuietWindowRuns, TheStandardRunsWriteNoWarning) {
    const std::vector<std::vector<std::string>> runs = {
        {"--scene", "FirstScene"},
        {"--mode", "endless", "--seed", "2"},
        {"--mode", "quest", "--level", "1"},
        {"--mode", "quest", "--level", "100"},
    };
    test_support::TempDir dir;
    X11Session x;
    std::string error;
    ASSERT_TRUE(x.start(720, 1280, &error)) << error;

    // All four at once, each with a data folder of its own; under the sanitizers leak checking
    // is off for the windowed game (see GameWindowTest).
    std::vector<Process> games(runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
        const std::string n = std::to_string(i);
        std::vector<std::string> argv = {TICKSHOT_BINARY, "--data-dir", dir / ("data-" + n)};
        argv.insert(argv.end(), runs[i].begin(), runs[i].end());
        ASSERT_TRUE(games[i].start(argv,
                                   {{"DISPLAY", x.display()},
                                    {"SDL_VIDEODRIVER", ""},
                                    {"SDL_AUDIODRIVER", "dummy"},
                                    {"ASAN_OPTIONS", "detect_leaks=0"}},
                                   dir / ("game-" + n + ".log")));
    }
    for (int i = 0; i < 600 && windowCount(x) < runs.size(); ++i) sleepSeconds(0.1);
    EXPECT_EQ(windowCount(x), runs.size()) << "not every run opened its window";
    sleepSeconds(3);  // the field grows in, the music starts, the arrows turn

    for (size_t i = 0; i < runs.size(); ++i) {
        std::string name;
        for (const std::string& a : runs[i]) name += " " + a;
        SCOPED_TRACE(name);
        const int status = games[i].terminate(20);
        const std::string log =
            test_support::readFile(dir / ("game-" + std::to_string(i) + ".log"));
        EXPECT_EQ(status, 0) << log;
        EXPECT_EQ(test_support::warningLines(log), std::vector<std::string>{}) << log;
    }
}
