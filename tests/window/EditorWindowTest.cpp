// The level editor in a real window: clocks laid out and dragged with the mouse, a panel field
// dragged, the shooter marked in the panel, the level saved with Ctrl+S and proven by `tickshot
// levels check`; the arrow keys pan the field's camera from the start, and the panel takes them
// only when clicked.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "engine/io/Resources.h"
#include "engine/render/Png.h"
#include "levels/LevelFile.h"
#include "tests/testkit/X11Session.h"

namespace {

using windowtest::Process;
using windowtest::sleepSeconds;
using windowtest::X11Session;
namespace fs = std::filesystem;

std::string readText(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The editor's window: the 540 x 960 view on the left, the panel beside it.
constexpr int kShooterX = 270, kShooterY = 700;  // placed first, then given up as shooter
constexpr int kTargetX = 270, kTargetY = 330;
// The panel's Test button, blue on the panel's dark ground.
constexpr unsigned kPanelX = 565, kPanelY = 41;
// The panel's "shooting clock" box for the selected clock (the panel's controls stand in fixed
// places for the same font and window).
constexpr int kShootingBoxX = 558, kShootingBoxY = 724;
// The selected clock's "speed (deg/s)" field.
constexpr int kSpeedFieldX = 600, kSpeedFieldY = 699;
constexpr int kDragPixels = 100;
// A blank spot of the panel, below its controls.
constexpr int kPanelBlankX = 700, kPanelBlankY = 900;

class EditorWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        out_ =
            fs::path(TICKSHOT_BINARY).parent_path() / ("editor-test-" + std::to_string(getpid()));
        fs::remove_all(out_);
        fs::create_directories(out_);
    }
    void TearDown() override {
        if (!HasFailure() && !std::getenv("TICKSHOT_KEEP_WINDOW_SHOTS")) fs::remove_all(out_);
    }
    void capture(const X11Session& x, const std::string& window, const std::string& name) {
        engine::Bitmap b;
        std::string error;
        if (x.capture(window, b, &error)) engine::Png::write((out_ / name).string(), b, &error);
    }
    size_t records(const fs::path& file) {
        std::error_code ec;
        if (!fs::exists(file, ec)) return 0;
        return LevelFile::recordCount(LevelFile::split(readText(file)));
    }
    /// The editor on `levels`, its window shown with the panel drawn; "" on failure.
    std::string open(X11Session& x, Process& editor, const fs::path& levels) {
        std::string error;
        if (!x.start(1280, 1024, &error)) {
            ADD_FAILURE() << error;
            return "";
        }
        log_ = out_ / "editor.log";
        if (!editor.start(
                {TICKSHOT_BINARY, "edit", levels.string(), "--data-dir", (out_ / "data").string()},
                {{"DISPLAY", x.display()},
                 {"SDL_VIDEODRIVER", ""},
                 {"SDL_AUDIODRIVER", "dummy"},
                 {"ASAN_OPTIONS", "detect_leaks=0"}},
                log_.string())) {
            ADD_FAILURE() << "the editor did not start";
            return "";
        }
        std::string window = x.waitForWindow("tickshot level editor", 30, &editor);
        if (window.empty()) {
            ADD_FAILURE() << readText(log_);
            return "";
        }
        // Ready once the panel is drawn beside the field (a loaded machine, or a sanitizer
        // build, takes its time over the first frames). SDL may make the window again for its
        // renderer: a window that cannot be read is looked for anew.
        for (int i = 0; i < 360; ++i) {
            engine::Bitmap b;
            std::string why;
            const bool read = x.capture(window, b, &why);
            if (read && b.width > static_cast<int>(kPanelX) &&
                b.rgba[(kPanelY * static_cast<unsigned>(b.width) + kPanelX) * 4 + 2] > 60)
                return window;
            if (!read) window = x.waitForWindow("tickshot level editor", 5, &editor);
            sleepSeconds(0.25);
        }
        capture(x, window, "0-no-panel.png");
        ADD_FAILURE() << "the panel never showed; " << readText(log_);
        return "";
    }
    /// A drag as a hand makes it: the left button pressed at `from`, the pointer moved to `to`
    /// in small steps, each given time to be seen by a loaded machine; `held` runs before the
    /// button is let go.
    static void drag(const X11Session& x, const std::string& window, int fromX, int fromY, int toX,
                     int toY, const std::function<void()>& held = {}) {
        auto moveTo = [&](int px, int py) {
            x.run({"xdotool", "mousemove", "--window", window, std::to_string(px),
                   std::to_string(py)});
        };
        moveTo(fromX, fromY);
        sleepSeconds(0.3);
        x.run({"xdotool", "mousedown", "1"});
        sleepSeconds(0.5);
        constexpr int kSteps = 12;
        for (int s = 1; s <= kSteps; ++s) {
            moveTo(fromX + (toX - fromX) * s / kSteps, fromY + (toY - fromY) * s / kSteps);
            sleepSeconds(0.1);
        }
        if (held) held();
        sleepSeconds(0.3);
        x.run({"xdotool", "mouseup", "1"});
        sleepSeconds(0.3);
    }
    /// Places a clock with a click on the field.
    static void click(const X11Session& x, const std::string& window, int px, int py) {
        x.run({"xdotool", "mousemove", "--window", window, std::to_string(px), std::to_string(py),
               "click", "1"});
        sleepSeconds(0.8);
    }
    /// Ctrl+S until the level file holds a record (while the proof still checks the draft, a
    /// save is put off with a word to try again); the saved level, or none.
    std::optional<LevelData> save(const X11Session& x, const fs::path& levels) {
        for (int attempt = 0; attempt < 20 && records(levels) == 0; ++attempt) {
            x.run({"xdotool", "key", "ctrl+s"});
            for (int i = 0; i < 10 && records(levels) == 0; ++i) sleepSeconds(0.1);
        }
        if (records(levels) != 1) return std::nullopt;
        return LevelFile::readRecord(LevelFile::split(readText(levels))[0], 1);
    }
    /// Mean x of the bright pixels of the field (the clocks' faces), or -1 when none shows.
    static double brightX(const engine::Bitmap& b) {
        double sum = 0.0;
        long count = 0;
        for (int y = 150; y < std::min(b.height, 940); ++y)
            for (int px = 0; px < std::min(b.width, 540); ++px) {
                const uint8_t* p = &b.rgba[(static_cast<size_t>(y) * b.width + px) * 4];
                if (p[0] > 200 && p[1] > 200 && p[2] > 200) {
                    sum += px;
                    ++count;
                }
            }
        return count ? sum / static_cast<double>(count) : -1.0;
    }
    fs::path out_;
    fs::path log_;
};

TEST_F(EditorWindow, PlacesTwoClocksMarksTheShooterSavesAndTheLevelChecks) {
    X11Session x;
    Process editor;
    const fs::path levels = out_ / "levels.json";
    const std::string window = open(x, editor, levels);
    ASSERT_FALSE(window.empty());
    const fs::path& log = log_;

    auto click = [&](int px, int py) {
        x.run({"xdotool", "mousemove", "--window", window, std::to_string(px), std::to_string(py),
               "click", "1"});
        sleepSeconds(0.8);
    };
    click(kShooterX, kShooterY);
    click(kTargetX, kTargetY);  // placed and selected
    capture(x, window, "1-placed.png");
    ASSERT_TRUE(editor.running()) << readText(log);
    click(kShootingBoxX, kShootingBoxY);
    sleepSeconds(1.0);  // the proof of the new draft
    capture(x, window, "2-marked.png");

    // While the proof still checks the draft, a save is put off with a word to try again.
    for (int attempt = 0; attempt < 10 && records(levels) == 0; ++attempt) {
        x.run({"xdotool", "key", "ctrl+s"});
        for (int i = 0; i < 10 && records(levels) == 0; ++i) sleepSeconds(0.1);
    }
    capture(x, window, "3-saved.png");
    ASSERT_EQ(records(levels), 1u) << readText(log);
    EXPECT_EQ(editor.terminate(20), 0) << readText(log);

    const LevelData level = LevelFile::readRecord(LevelFile::split(readText(levels))[0], 1);
    ASSERT_EQ(level.listClockData.size(), 2u) << readText(levels);
    EXPECT_FALSE(level.listClockData[0].isShootingClock);
    EXPECT_TRUE(level.listClockData[1].isShootingClock);
    EXPECT_GT(level.listClockData[0].position.x, -0.1f);
    EXPECT_LT(level.listClockData[0].position.y, level.listClockData[1].position.y);
    // Saved as the reader keeps it: at most three decimals, no float noise.
    for (const char* noise : {"00001", "99999"})
        EXPECT_EQ(readText(levels).find(noise), std::string::npos) << readText(levels);
    // A level file of its own keeps its pictures beside it.
    EXPECT_TRUE(fs::exists(out_ / "Screenshots" / "1.png"));

    const std::string check = "\"" + std::string(TICKSHOT_BINARY) + "\" levels check \"" +
                              levels.string() + "\" > \"" + (out_ / "check.txt").string() +
                              "\" 2>&1";
    const int status = std::system(check.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readText(out_ / "check.txt");
}

TEST_F(EditorWindow, TheArrowKeysPanTheFieldUntilThePanelIsClickedAndAfterEscape) {
    X11Session x;
    Process editor;
    const std::string window = open(x, editor, out_ / "levels.json");
    ASSERT_FALSE(window.empty());
    x.run({"xdotool", "mousemove", "--window", window, std::to_string(kTargetX),
           std::to_string(kTargetY), "click", "1"});  // a clock to watch
    sleepSeconds(0.8);
    // The camera's speed dies away after a key is let go: a place is read once it has settled,
    // with the pointer (drawn on the screen) out of the window.
    auto settled = [&] {
        x.run({"xdotool", "mousemove", "0", "0"});
        // Still for three readings in a row: under load two readings can meet while the
        // speed's tail still carries the camera a little.
        double last = -2.0;
        int still = 0;
        for (int i = 0; i < 80; ++i) {
            engine::Bitmap b;
            std::string why;
            const double now = x.capture(window, b, &why) ? brightX(b) : -3.0;
            still = std::abs(now - last) < 0.1 ? still + 1 : 0;
            if (still == 2) return now;
            last = now;
            sleepSeconds(0.25);
        }
        return last;
    };
    // Short presses of Right, each held inside one run of xdotool (a slow start of the tool
    // on a loaded machine cannot lengthen it), until the clock has moved a pan's worth.
    auto panRight = [&](double from, int presses) {
        double now = from;
        for (int i = 0; i < presses && now >= 0.0 && now > from - 25.0; ++i) {
            x.run({"xdotool", "keydown", "Right", "sleep", "0.1", "keyup", "Right"});
            now = settled();
        }
        return now;
    };
    const double start = settled();
    ASSERT_GT(start, 200.0) << "the clock is not in the middle of the view";
    const double panned = panRight(start, 8);
    capture(x, window, "1-panned.png");
    EXPECT_LT(panned, start - 20.0) << "at start the arrow keys pan the field's camera";

    x.run({"xdotool", "mousemove", "--window", window, std::to_string(kPanelBlankX),
           std::to_string(kPanelBlankY), "click", "1"});
    sleepSeconds(0.5);
    const double held = panRight(panned, 3);
    capture(x, window, "2-panel.png");
    // A pan moves the clock by more than 20 pixels; what is left of the last one's tail is
    // far less.
    EXPECT_NEAR(held, panned, 3.0) << "a click on the panel gives it the arrow keys";

    x.run({"xdotool", "key", "Escape"});
    sleepSeconds(0.3);
    const double back = panRight(held, 8);
    capture(x, window, "3-escape.png");
    EXPECT_LT(back, held - 20.0) << "Escape gives the arrow keys back to the field";
    EXPECT_TRUE(editor.running()) << readText(log_);
    EXPECT_EQ(editor.terminate(20), 0) << readText(log_);
}

// The pointer's place is read from the window's own motion events, so a drag made through
// the X server's test extension moves the clock as a hand's does, to where it is let go.
TEST_F(EditorWindow, ADraggedClockFollowsThePointerAndIsSavedWhereItWasLetGo) {
    X11Session x;
    Process editor;
    const fs::path levels = out_ / "levels.json";
    const std::string window = open(x, editor, levels);
    ASSERT_FALSE(window.empty());
    click(x, window, kShooterX, kShooterY);
    click(x, window, kTargetX, kTargetY);
    auto fieldX = [&] {
        engine::Bitmap b;
        std::string why;
        return x.capture(window, b, &why) ? brightX(b) : -1.0;
    };
    double start = -1.0;
    for (int i = 0; i < 80 && start < 0.0; ++i, sleepSeconds(0.25)) start = fieldX();
    ASSERT_GT(start, 200.0) << readText(log_);

    // While the button is still held the clock follows: the two clocks' mean moves by half
    // the target's way.
    double held = start;
    drag(x, window, kTargetX, kTargetY, kTargetX + kDragPixels, kTargetY, [&] {
        for (int i = 0; i < 80 && held < start + kDragPixels / 4.0; ++i, sleepSeconds(0.25))
            held = fieldX();
        capture(x, window, "1-held.png");
    });
    EXPECT_GT(held, start + kDragPixels / 4.0) << "the clock did not follow the pointer";

    const std::optional<LevelData> level = save(x, levels);
    ASSERT_TRUE(level) << readText(log_);
    ASSERT_EQ(level->listClockData.size(), 2u) << "the drag placed a clock";
    const ClockData& shooter = level->listClockData[0];
    const ClockData& target = level->listClockData[1];
    EXPECT_NEAR(shooter.position.x, 0.0f, 0.01f);
    // The view shows about 5.7 units across its 540 pixels: 100 pixels are about 1.05 units.
    EXPECT_GT(target.position.x, 0.7f) << readText(levels);
    EXPECT_LT(target.position.x, 1.4f) << readText(levels);
    EXPECT_NEAR(target.position.y, 1.55f, 0.11f) << readText(levels);
    EXPECT_EQ(editor.terminate(20), 0) << readText(log_);
}

// A drag along a number field of the panel changes the selected clock, and the field only.
TEST_F(EditorWindow, DraggingAPanelFieldChangesTheSelectedClock) {
    X11Session x;
    Process editor;
    const fs::path levels = out_ / "levels.json";
    const std::string window = open(x, editor, levels);
    ASSERT_FALSE(window.empty());
    click(x, window, kShooterX, kShooterY);
    click(x, window, kTargetX, kTargetY);  // placed and selected
    capture(x, window, "1-placed.png");
    drag(x, window, kSpeedFieldX, kSpeedFieldY, kSpeedFieldX + kDragPixels, kSpeedFieldY);
    capture(x, window, "2-dragged.png");
    x.run({"xdotool", "key", "Escape"});  // the keyboard back to the field
    const std::optional<LevelData> level = save(x, levels);
    ASSERT_TRUE(level) << readText(log_);
    ASSERT_EQ(level->listClockData.size(), 2u) << readText(levels);
    EXPECT_EQ(level->listClockData[0].arrowRotatingSpeed, 90.0f) << readText(levels);
    // One degree a second a pixel, less the few pixels before a drag starts.
    EXPECT_GT(level->listClockData[1].arrowRotatingSpeed, 90.0f + kDragPixels / 2.0f)
        << readText(levels);
    EXPECT_LE(level->listClockData[1].arrowRotatingSpeed, 90.0f + kDragPixels) << readText(levels);
    EXPECT_EQ(level->listClockData[1].position.x, 0.0f) << readText(levels);
    EXPECT_EQ(editor.terminate(20), 0) << readText(log_);
}

}  // namespace
