// Opening and leaving the window: without a display the window run stops at once with a clear
// error, rather than drawing an invisible window into memory (a run that names a memory driver
// itself still gets one); on a desktop the menu's Escape leads to a quit.

#include <gtest/gtest.h>

#include <string>

#include "tests/testkit/TestSupport.h"
#include "tests/testkit/X11Session.h"

namespace {

using windowtest::Process;
using windowtest::sleepSeconds;

// The program started on no display at all, with `videoDriver` as SDL's driver ("" for SDL's
// own choice).
void startWithoutDisplay(Process& game, const test_support::TempDir& dir,
                         const std::string& videoDriver, const std::string& log) {
    ASSERT_TRUE(game.start({TICKSHOT_BINARY, "--data-dir", dir / "data"},
                           {{"DISPLAY", ""},
                            {"WAYLAND_DISPLAY", ""},
                            {"SDL_VIDEODRIVER", videoDriver},
                            {"SDL_AUDIODRIVER", "dummy"},
                            {"ASAN_OPTIONS", "detect_leaks=0"}},
                           log));
}

}  // namespace

TEST(NoDisplay, TheWindowRunSaysSoAndExitsWith1) {
    test_support::TempDir dir;
    const std::string log = dir / "game.log";
    Process game;
    startWithoutDisplay(game, dir, "", log);
    if (HasFatalFailure()) return;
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
    startWithoutDisplay(game, dir, "dummy", log);
    if (HasFatalFailure()) return;
    sleepSeconds(1.0);
    EXPECT_TRUE(game.running()) << test_support::readFile(log);
    EXPECT_EQ(game.terminate(20), 0) << test_support::readFile(log);
}

// On a desktop the menu is left by keyboard: Escape asks, the arrows reach Quit, Enter quits and
// the window closes with exit status 0.
TEST(DesktopQuit, EscapeOnTheMenuAsksAndQuitClosesTheWindow) {
    test_support::TempDir dir;
    windowtest::X11Session x;
    std::string error;
    ASSERT_TRUE(x.start(540, 960, &error)) << error;
    const std::string log = dir / "game.log";
    Process game;
    ASSERT_TRUE(game.start({TICKSHOT_BINARY, "--data-dir", dir / "data"},
                           {{"DISPLAY", x.display()},
                            {"SDL_VIDEODRIVER", ""},
                            {"SDL_AUDIODRIVER", "dummy"},
                            {"ASAN_OPTIONS", "detect_leaks=0"}},
                           log));
    const std::string window = x.waitForWindow("tickshot", 30, &game);
    ASSERT_FALSE(window.empty()) << test_support::readFile(log);
    sleepSeconds(1.0);
    for (const char* key : {"Escape", "Tab", "Right", "Return"}) {
        x.run({"xdotool", "key", "--window", window, key});
        sleepSeconds(0.4);
    }
    for (int i = 0; i < 100 && game.running(); ++i) sleepSeconds(0.05);
    ASSERT_FALSE(game.running()) << "the window is still open: " << test_support::readFile(log);
    EXPECT_EQ(game.exitStatus(), 0) << test_support::readFile(log);
}
