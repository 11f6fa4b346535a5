// The real game in a real window on a private X server, played with real clicks and keys, and
// judged by what its window shows.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/render/Png.h"
#include "tests/testkit/X11Session.h"

namespace {

using windowtest::Process;
using windowtest::sleepSeconds;
using windowtest::X11Session;
namespace fs = std::filesystem;
using engine::Bitmap;

struct Rgb {
    int r, g, b;
    bool operator<(const Rgb& o) const { return std::tie(r, g, b) < std::tie(o.r, o.g, o.b); }
};

Rgb pixel(const Bitmap& b, int x, int y) {
    const uint8_t* p = &b.rgba[(size_t(y) * b.width + x) * 4];
    return {p[0], p[1], p[2]};
}

bool close(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

bool white(Rgb p) { return p.r > 235 && p.g > 235 && p.b > 235; }

// The colour covering most of a band of rows (the background, behind the clocks).
Rgb dominant(const Bitmap& b, int y0, int y1) {
    std::map<Rgb, int> seen;
    for (int y = y0; y < y1; y += 2)
        for (int x = 0; x < b.width; x += 2) ++seen[pixel(b, x, y)];
    Rgb best{};
    int most = -1;
    for (const auto& [c, n] : seen)
        if (n > most) {
            most = n;
            best = c;
        }
    return best;
}

// Pixels of the band that are (nearly) white: clock faces.
int whitePixels(const Bitmap& b, int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < b.width; ++x) {
            Rgb p = pixel(b, x, y);
            if (white(p)) ++n;
        }
    return n;
}

// Pixels of a rectangle that are white in one picture and not in the other: a white label
// that changed (coloured particles flying past do not count).
int whiteChanged(const Bitmap& a, const Bitmap& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (white(pixel(a, x, y)) != white(pixel(b, x, y))) ++n;
    return n;
}

// Pixels of a rectangle close to a colour.
int pixelsOf(const Bitmap& b, Rgb colour, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (close(pixel(b, x, y), colour, 12)) ++n;
    return n;
}

std::string readText(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The window's layout at 540 x 960 (canvas 1080 x 1920 at half scale).
constexpr int kWidth = 540, kHeight = 960;
constexpr int kFieldTop = 100, kFieldBottom = 800;  // between the score band and the button
constexpr int kScoreX0 = 200, kScoreX1 = 340, kScoreY0 = 5, kScoreY1 = 90;
constexpr int kShootX = 270, kShootY = 880;
constexpr int kButtonX0 = 60, kButtonX1 = 480, kButtonY0 = 840, kButtonY1 = 920;

class GameWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        binary_ = TICKSHOT_BINARY;
        out_ = fs::path(binary_).parent_path() / ("window-test-" + std::to_string(getpid()));
        fs::create_directories(out_);
        data_ = out_ / "data";
        fs::remove_all(data_);
        fs::create_directories(data_);
    }
    void TearDown() override {
        // Pictures stay for a look when the test failed (or when asked to).
        if (!HasFailure() && !std::getenv("TICKSHOT_KEEP_WINDOW_SHOTS")) fs::remove_all(out_);
    }

    std::string help() {
        Process p;
        fs::path log = out_ / "help.txt";
        p.start({binary_, "--help"}, {}, log.string());
        for (int i = 0; i < 100 && p.running(); ++i) sleepSeconds(0.05);
        return readText(log);
    }

    void save(const Bitmap& b, const std::string& name) {
        std::string error;
        EXPECT_TRUE(engine::Png::write((out_ / name).string(), b, &error)) << error;
    }

    // Captures the window until `done` holds for a picture (`met`) or `seconds` pass; the last
    // picture is kept under `name` and returned.
    template <class Done>
    Bitmap watch(const X11Session& x, const std::string& window, const std::string& name,
                 double seconds, bool& met, Done done) {
        Bitmap b;
        met = false;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        do {
            std::string error;
            if (x.capture(window, b, &error) && done(b)) {
                met = true;
                break;
            }
            sleepSeconds(0.25);
        } while (std::chrono::steady_clock::now() < deadline);
        save(b, name);
        return b;
    }

    std::string binary_;
    fs::path out_;
    fs::path data_;
};

TEST_F(GameWindow, ShowsTheFieldAndAnswersTheShootButtonAndTheSpaceKey) {
    ASSERT_NE(help().find("--width"), std::string::npos) << "--help does not offer --width";

    // What the game's colours are: the same scene and seed, drawn headless.
    fs::path reference = out_ / "reference.png";
    {
        Process headless;
        headless.start(
            {binary_, "--headless", "--scene", "GameScene", "--mode", "endless", "--seed", "3",
             "--frames", "30", "--data-dir", data_.string(), "--screenshot", reference.string()},
            {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}},
            (out_ / "headless.log").string());
        for (int i = 0; i < 600 && headless.running(); ++i) sleepSeconds(0.05);
        ASSERT_EQ(headless.exitStatus(), 0) << readText(out_ / "headless.log");
    }
    Bitmap ref;
    {
        std::ifstream in(reference, std::ios::binary);
        std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>()};
        ASSERT_TRUE(engine::Png::decode(bytes, ref));
    }
    const Rgb background = dominant(ref, kFieldTop, kFieldBottom);
    EXPECT_FALSE(close(background, {0, 0, 0}, 10)) << "the game's background is black";
    // The shoot button as the game draws it: a picture without most of it is a game that ended.
    const Rgb button = dominant(ref, kButtonY0, kButtonY1);
    const int buttonPixels = pixelsOf(ref, button, kButtonX0, kButtonY0, kButtonX1, kButtonY1);
    ASSERT_GT(buttonPixels, (kButtonX1 - kButtonX0) * (kButtonY1 - kButtonY0) / 2);
    // Just after a press the button is drawn darker for a moment: either look counts.
    const Rgb pressed{button.r * 78 / 100, button.g * 78 / 100, button.b * 78 / 100};
    auto playing = [&](const Bitmap& b) {
        int shown = std::max(pixelsOf(b, button, kButtonX0, kButtonY0, kButtonX1, kButtonY1),
                             pixelsOf(b, pressed, kButtonX0, kButtonY0, kButtonX1, kButtonY1));
        return shown > buttonPixels * 7 / 10;
    };
    const int fieldClocks = whitePixels(ref, kFieldTop, kFieldBottom) / 2;
    ASSERT_GT(fieldClocks, kWidth * (kFieldBottom - kFieldTop) / 100)
        << "no clocks in the reference picture";

    X11Session x;
    std::string error;
    ASSERT_TRUE(x.start(720, 1280, &error)) << error;

    // A shot hits or misses depending on where the arrow points at that moment; a miss ends the
    // game, so the game is started again until a shot hits.
    bool hit = false;
    for (int attempt = 1; attempt <= 8 && !hit; ++attempt) {
        SCOPED_TRACE("attempt " + std::to_string(attempt));
        Process game;
        fs::path log = out_ / ("game-" + std::to_string(attempt) + ".log");
        // Under the sanitizers, leak checking is off for the windowed game alone: Mesa's DRI
        // driver and D-Bus, loaded by SDL's X11 video, leave blocks at exit that cannot even
        // be named (the driver is unloaded by then). Memory errors are still caught.
        ASSERT_TRUE(game.start({binary_, "--scene", "GameScene", "--mode", "endless", "--seed", "3",
                                "--data-dir", data_.string()},
                               {{"DISPLAY", x.display()},
                                {"SDL_VIDEODRIVER", ""},
                                {"SDL_AUDIODRIVER", "dummy"},
                                {"ASAN_OPTIONS", "detect_leaks=0"}},
                               log.string()));
        std::string window = x.waitForWindow("tickshot", 30, &game);
        ASSERT_FALSE(window.empty())
            << "no window titled tickshot; the game said: " << readText(log);
        const std::string n = std::to_string(attempt);

        // The background is the game's colour, and clocks stand on it, once they have grown in.
        bool met = false;
        Bitmap before = watch(x, window, "1-field-" + n + ".png", 30, met, [&](const Bitmap& b) {
            return b.width == kWidth && b.height == kHeight &&
                   close(dominant(b, kFieldTop, kFieldBottom), background, 6) &&
                   whitePixels(b, kFieldTop, kFieldBottom) > fieldClocks && playing(b);
        });
        ASSERT_TRUE(met) << "the window never showed the field in the game's colours";

        // Each game waits a little longer before its shot, so the arrow points elsewhere.
        sleepSeconds(0.6 + 0.37 * attempt);
        x.run({"xdotool", "mousemove", "--window", window, std::to_string(kShootX),
               std::to_string(kShootY), "click", "1"});
        // A hit changes the score label and the game goes on; a miss ends it.
        Bitmap afterClick =
            watch(x, window, "2-after-click-" + n + ".png", 15, met, [&](const Bitmap& b) {
                return !playing(b) ||
                       whiteChanged(before, b, kScoreX0, kScoreY0, kScoreX1, kScoreY1) > 20;
            });
        ASSERT_TRUE(met) << "the shoot button did nothing";
        ASSERT_TRUE(game.running()) << readText(log);
        if (!playing(afterClick)) continue;  // a miss: start again
        hit = true;

        // The space key shoots too: it scores again, or ends the game on a miss.
        x.run({"xdotool", "key", "space"});
        watch(x, window, "3-after-space.png", 15, met, [&](const Bitmap& b) {
            return !playing(b) ||
                   whiteChanged(afterClick, b, kScoreX0, kScoreY0, kScoreX1, kScoreY1) > 20;
        });
        EXPECT_TRUE(met) << "the space key did not shoot";
        ASSERT_TRUE(game.running()) << readText(log);
        // Asked to quit (SDL turns SIGTERM into a quit event), it closes its window cleanly.
        EXPECT_EQ(game.terminate(20), 0) << readText(log);
    }
    EXPECT_TRUE(hit) << "no shot hit in 8 games";
}

}  // namespace
