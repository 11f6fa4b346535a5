// A window run writes its --events file line by line while it plays: a watcher reads whole
// lines as they happen, not buffer-sized chunks at the end.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "tests/testkit/TestSupport.h"
#include "tests/testkit/X11Session.h"

namespace {

using windowtest::Process;
using windowtest::sleepSeconds;

}  // namespace

TEST(WindowEvents, EachLineReachesTheFileWholeWhileTheGamePlays) {
    test_support::TempDir dir;
    const std::string events = dir / "events.jsonl";
    const std::string log = dir / "game.log";
    Process game;
    // The memory driver, named by the run: a window run without a display to watch.
    ASSERT_TRUE(game.start(
        {TICKSHOT_BINARY, "--scene", "FirstScene", "--data-dir", dir / "data", "--events", events},
        {{"SDL_VIDEODRIVER", "dummy"},
         {"SDL_AUDIODRIVER", "dummy"},
         {"ASAN_OPTIONS", "detect_leaks=0"}},
        log));
    std::string text;
    for (int i = 0; i < 200 && game.running(); ++i) {
        sleepSeconds(0.05);
        if (!std::filesystem::exists(events)) continue;
        text = test_support::readFile(events);
        if (text.find("\"music\"") != std::string::npos) break;
    }
    ASSERT_TRUE(game.running()) << test_support::readFile(log);
    // The first events of the menu (its scene, its music) are in the file before the run ends,
    // and the file holds whole lines only.
    ASSERT_NE(text.find("\"music\""), std::string::npos) << "no line yet: " << text.size();
    ASSERT_EQ(text.back(), '\n');
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        EXPECT_TRUE(nlohmann::json::accept(line)) << line;
    EXPECT_EQ(game.terminate(20), 0) << test_support::readFile(log);
}
