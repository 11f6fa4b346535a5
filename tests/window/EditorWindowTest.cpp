// The level editor in a real window: clocks laid out with the mouse, the shooter marked in the
// panel, the level saved with Ctrl+S and proven by `tickshot levels check`.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
// The panel's "shooting clock" box for the selected clock (Dear ImGui lays it out the same
// way every time for the same font and window).
constexpr int kShootingBoxX = 558, kShootingBoxY = 503;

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
    fs::path out_;
};

TEST_F(EditorWindow, PlacesTwoClocksMarksTheShooterSavesAndTheLevelChecks) {
    X11Session x;
    std::string error;
    ASSERT_TRUE(x.start(1280, 1024, &error)) << error;
    const fs::path levels = out_ / "levels.json";
    const fs::path log = out_ / "editor.log";
    Process editor;
    ASSERT_TRUE(editor.start(
        {TICKSHOT_BINARY, "edit", levels.string(), "--data-dir", (out_ / "data").string()},
        {{"DISPLAY", x.display()},
         {"SDL_VIDEODRIVER", ""},
         {"SDL_AUDIODRIVER", "dummy"},
         {"ASAN_OPTIONS", "detect_leaks=0"}},
        log.string()));
    const std::string window = x.waitForWindow("tickshot level editor", 30, &editor);
    ASSERT_FALSE(window.empty()) << readText(log);
    // Ready once the panel is drawn beside the field.
    bool ready = false;
    for (int i = 0; i < 120 && !ready; ++i) {
        engine::Bitmap b;
        std::string why;
        ready = x.capture(window, b, &why) && b.width > static_cast<int>(kPanelX) &&
                b.rgba[(kPanelY * static_cast<unsigned>(b.width) + kPanelX) * 4 + 2] > 60;
        if (!ready) sleepSeconds(0.25);
    }
    ASSERT_TRUE(ready) << "the panel never showed; " << readText(log);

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
    // A level file of its own keeps its pictures beside it.
    EXPECT_TRUE(fs::exists(out_ / "Screenshots" / "1.png"));

    const std::string check = "\"" + std::string(TICKSHOT_BINARY) + "\" levels check \"" +
                              levels.string() + "\" > \"" + (out_ / "check.txt").string() +
                              "\" 2>&1";
    const int status = std::system(check.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readText(out_ / "check.txt");
}

}  // namespace
