// A replay played in the window gives the events it gives headless: the window steps by the
// replay's fixed step whatever the machine's pace.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/testkit/TestSupport.h"
#include "tests/testkit/X11Session.h"

namespace {

using windowtest::Process;
using windowtest::sleepSeconds;

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find("\"ev\":\"pause\"") == std::string::npos) out.push_back(line);
    return out;
}

int run(const std::string& arguments) {
    const int raw = std::system((std::string("\"") + TICKSHOT_BINARY + "\" " + arguments).c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

}  // namespace

TEST(WindowReplay, PlaysTheReplayIntoTheEventsOfItsHeadlessPlay) {
    test_support::TempDir dir;
    const std::string data = "\"" + dir / "data" + "\"";
    ASSERT_EQ(run("--headless --level 1 --bot --seconds 20 --data-dir " + data + " > /dev/null"),
              0);
    ASSERT_EQ(run("replay export 1 \"" + dir / "r.json" + "\" --data-dir " + data + " > /dev/null"),
              0);
    ASSERT_EQ(run("--replay \"" + dir / "r.json" + "\" --headless --events \"" + dir / "h.jsonl" +
                  "\" > /dev/null"),
              0);
    const std::vector<std::string> headless = lines(test_support::readFile(dir / "h.jsonl"));
    ASSERT_FALSE(headless.empty());

    const std::string events = dir / "w.jsonl";
    const std::string log = dir / "game.log";
    Process game;
    ASSERT_TRUE(game.start({TICKSHOT_BINARY, "--replay", dir / "r.json", "--data-dir",
                            dir / "watch", "--events", events},
                           {{"SDL_VIDEODRIVER", "dummy"},
                            {"SDL_AUDIODRIVER", "dummy"},
                            {"ASAN_OPTIONS", "detect_leaks=0"}},
                           log));
    // Until the window has played as far as the headless run (a loaded machine plays slowly:
    // the limit is generous, and the frames stay the replay's whatever the pace).
    std::vector<std::string> window;
    for (int i = 0; i < 1200 && game.running(); ++i) {
        sleepSeconds(0.05);
        if (!std::filesystem::exists(events)) continue;
        window = lines(test_support::readFile(events));
        if (window.size() > headless.size()) break;
    }
    ASSERT_TRUE(game.running()) << test_support::readFile(log);
    EXPECT_EQ(game.terminate(20), 0) << test_support::readFile(log);
    ASSERT_GT(window.size(), headless.size()) << test_support::readFile(log);
    for (size_t i = 0; i < headless.size(); ++i)
        ASSERT_EQ(window[i], headless[i]) << "event " << i + 1;
}
