// Without a display the window run stops at once with a clear error, rather than drawing an
// invisible window into memory; a run that names a memory driver itself still gets one.

#include <gtest/gtest.h>

#include <string>

#include "tests/testkit/TestSupport.h"
#include "tests/testkit/X11Session.h"

namespace {

using windowtest::Process;
using windowtest::sleepSeconds;

}  // namespace

TEST(NoDisplay, TheWindowRunSaysSoAndExitsWith1) {
    test_support::TempDir dir;
    const std::string log = dir / "game.log";
    Process game;
    ASSERT_TRUE(game.start({TICKSHOT_BINARY, "--data-dir", dir / "data"},
                           {{"DISPLAY", ""},
                            {"WAYLAND_DISPLAY", ""},
                            {"SDL_VIDEODRIVER", ""},
                            {"SDL_AUDIODRIVER", "dummy"},
                            {"ASAN_OPTIONS", "detect_leaks=0"}},
                           log));
    for (int i = 0; i < 400 && game.running(); ++i) sleepSeconds(0.05);
    ASSERT_FALSE(game.running()) << "still running without a display";
    EXPECT_EQ(game.exitStatus(), 1);
    const std::string said = test_support::readFile(log);
    EXPECT_NE(said.find("no display to open a window on"), std::string::npos) << said;
    EXPECT_NE(said.find("run headless"), std::string::npos) << said;
}

TEST(NoDisplay, AMemoryDriverNamedByTheRunIsKept) {
    test_support::TempDir dir;
    const std::string log = dir / "game.log";
    Process game;
    ASSERT_TRUE(game.start({TICKSHOT_BINARY, "--data-dir", dir / "data"},
                           {{"DISPLAY", ""},
                            {"WAYLAND_DISPLAY", ""},
                            {"SDL_VIDEODRIVER", "dummy"},
                            {"SDL_AUDIODRIVER", "dummy"},
                            {"ASAN_OPTIONS", "detect_leaks=0"}},
                           log));
    sleepSeconds(1.0);
    EXPECT_TRUE(game.running()) << test_support::readFile(log);
    EXPECT_EQ(game.terminate(20), 0) << test_support::readFile(log);
}
