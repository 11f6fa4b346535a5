// The standard runs in a real window (the menu, an endless game, quest levels 1 and 100) write
// no warning and no error on their log, from start to a clean quit.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/testkit/TestSupport.h"
#include "tests/testkit/X11Session.h"

namespace {

using windowtest::Process;
using windowtest::sleepSeconds;
using windowtest::X11Session;

// Whether the process has a window titled "tickshot" on the display. Asked by the process's id:
// a count of all windows miscounts while SDL makes a window anew for its renderer, and a search
// that meets a closing window prints an X error among the ids.
bool hasWindow(const X11Session& x, const Process& game) {
    std::istringstream lines(
        x.run({"xdotool", "search", "--pid", std::to_string(game.pid()), "--name", "^tickshot$"}));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) return true;
    return false;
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
    // Seen once is enough: a second look may fall between SDL's closing of a window and its
    // making of the new one.
    for (size_t i = 0; i < runs.size(); ++i) {
        bool seen = false;
        for (int wait = 0; wait < 600 && !(seen = hasWindow(x, games[i])) && games[i].running();
             ++wait)
            sleepSeconds(0.1);
        EXPECT_TRUE(seen) << "run " << i << " opened no window";
    }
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
