// The live view of the state machines in the real window: shown by --fsm-view below the top
// band (the back button stays clear), hidden by F1.

#include <gtest/gtest.h>

#include <string>

#include "engine/render/SdfPainter.h"
#include "tests/testkit/TestSupport.h"
#include "tests/testkit/X11Session.h"

namespace {

using engine::Bitmap;
using windowtest::Process;
using windowtest::sleepSeconds;
using windowtest::X11Session;

/// Near-black pixels in a 200-point wide band at the left, from `top` down; the game's own
/// background there is a bright colour.
int darkAt(const Bitmap& b, int top, int height = 200, int width = 200) {
    int dark = 0;
    for (int y = top; y < top + height && y < b.height; ++y)
        for (int x = 20; x < 20 + width && x < b.width; ++x) {
            size_t i = (static_cast<size_t>(y) * static_cast<size_t>(b.width) + x) * 4;
            if (b.rgba[i] < 40 && b.rgba[i + 1] < 40 && b.rgba[i + 2] < 40) ++dark;
        }
    return dark;
}

/// The top band's back button (left of the elapsed time, whose digits change): the top
/// eighth of the window, 80 points wide.
int topBand(const Bitmap& b) { return b.height / 8; }

/// Where the view's dark window opens: at the left, below the top band.
int darkInView(const Bitmap& b) { return darkAt(b, b.height / 5); }

}  // namespace

TEST(MachineViewWindow, ShownAtStartAndHiddenByF1) {
    test_support::TempDir dir;
    X11Session x;
    std::string error;
    ASSERT_TRUE(x.start(720, 1280, &error)) << error;
    Process game;
    const std::string log = dir / "game.log";
    ASSERT_TRUE(game.start({TICKSHOT_BINARY, "--scene", "GameScene", "--mode", "endless", "--seed",
                            "3", "--fsm-view", "--data-dir", dir.path()},
                           {{"DISPLAY", x.display()},
                            {"SDL_VIDEODRIVER", ""},
                            {"SDL_AUDIODRIVER", "dummy"},
                            {"ASAN_OPTIONS", "detect_leaks=0"}},
                           log));
    std::string window = x.waitForWindow("tickshot", 30, &game);
    ASSERT_FALSE(window.empty()) << test_support::readFile(log);
    // The first frames are drawn once the game has loaded (a window still black is dark
    // everywhere); SDL may make the window again for its renderer, so one that cannot be read
    // is looked for anew.
    Bitmap shown;
    for (int i = 0; i < 120; ++i, sleepSeconds(0.25)) {
        if (!x.capture(window, shown, &error)) {
            window = x.waitForWindow("tickshot", 5, &game);
            continue;
        }
        if (darkAt(shown, 0, topBand(shown), 80) < topBand(shown) * 80 / 2) break;
    }
    sleepSeconds(0.5);
    ASSERT_TRUE(x.capture(window, shown, &error)) << error;
    EXPECT_GT(darkInView(shown), 20000) << "no view at start";
    const int bandShown = darkAt(shown, 0, topBand(shown), 80);
    x.run({"xdotool", "key", "--window", window, "F1"});
    // Give a loaded machine some seconds to draw the next frames.
    int dark = -1, bandHidden = -1;
    for (int i = 0; i < 40 && (dark < 0 || dark >= 500); ++i) {
        sleepSeconds(0.25);
        Bitmap hidden;
        ASSERT_TRUE(x.capture(window, hidden, &error)) << error;
        dark = darkInView(hidden);
        bandHidden = darkAt(hidden, 0, topBand(hidden), 80);
    }
    EXPECT_LT(dark, 500) << "F1 did not hide the view";
    // The top band, with the back button, looks the same with the view and without it.
    EXPECT_NEAR(bandShown, bandHidden, 100) << "the view covers the back button";
    EXPECT_EQ(game.terminate(20), 0) << test_support::readFile(log);
}
