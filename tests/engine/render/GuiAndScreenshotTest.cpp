// Immediate-mode labels, and screenshots as PNG files: repeatable bytes, the requested size.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/render/ParticleSystem.h"
#include "engine/render/Png.h"
#include "engine/render/Screenshot.h"
#include "engine/ui/Gui.h"
#include "tests/testkit/RenderTestSupport.h"

namespace {

using namespace rendertest;
namespace fs = std::filesystem;

// Checks that immediate-mode labels are recorded and drawn where their rectangles say, that equal
// scenes give equal screenshot files, and that PNG data round-trips or is refused with a message.
// The component here gives the label tests one label of known place, text and size. The screenshot
// tests build a new world for each picture, write it into a scratch folder, then compare the bytes
// read back and decode them for the size. Failures are judged by the return value together with
// the error string.
class LabelMaker : public Component {
  public:
    Rect rect{10, 10, 300, 60};
    std::string text = "Level 7";
    GuiStyle style{40, Color::white(), TextAlign::UpperLeft};

  protected:
    bool wantsGui() const override { return true; }
    void onGui() override { Gui::of(runtime()).label(rect, text, style); }
};

// A file that cannot be opened gives an empty vector, because the iterator of a failed stream
// equals the end iterator at once.
std::vector<uint8_t> readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The process id in the folder name keeps test processes that run at the same time apart. Repeated
// calls are fine: create_directories accepts a folder that already exists.
fs::path scratch(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / ("tickshot-render-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir / name;
}

TEST(GuiLabels, APassRecordsTheLabelsOfActiveComponents) {
    World world;
    auto& shown = world.scene().create("shown").add<LabelMaker>();
    auto& hidden = world.scene().create("hidden").add<LabelMaker>();
    hidden.text = "hidden";
    hidden.object().setActive(false);
    world.step();
    const Gui& gui = Gui::recordPass(world.runtime, {540, 960});
    ASSERT_EQ(gui.labels().size(), 1u);
    // This refers into the list of the first pass, so it must not be read after the second
    // recordPass() below replaces the labels.
    const GuiLabel& l = gui.labels()[0];
    EXPECT_EQ(l.text, "Level 7");
    EXPECT_EQ(l.rect.w, 300);
    EXPECT_EQ(l.style.fontSize, 40);
    EXPECT_EQ(gui.screenWidth(), 540);
    shown.text = "Level 8";
    Gui::recordPass(world.runtime);
    ASSERT_EQ(gui.labels().size(), 1u);  // a new pass forgets the old labels
    EXPECT_EQ(gui.labels()[0].text, "Level 8");
}

TEST(GuiLabels, OffscreenFramesDrawThemWhereTheySay) {
    World world;
    world.camera->backgroundColor = Color::black();
    world.scene().create("gui").add<LabelMaker>();
    world.step();
    Bitmap b = world.draw(540, 960);
    // The rectangle starts at (10, 10) and is 300x60, so it ends at (310, 70); ink is the area up
    // to there, 21700 pixels, less the near-black ones.
    int inkTopLeft = 310 * 70 - count(b, {0, 0, 0}, 0, 0, 310, 70, 8);
    int inkElsewhere = 540 * 960 - count(b, {0, 0, 0}, 0, 0, -1, -1, 8) - inkTopLeft;
    EXPECT_GT(inkTopLeft, 100);
    EXPECT_EQ(inkElsewhere, 0);
}

// A scene with world sprites, a label and a burst, stepped `frames` times.
void busyScene(World& world, int frames) {
    world.sprite("face", "clock_face", {0, 1, 0}, {2, 2}, Color::white());
    world.sprite("hand", "hand", {0, 1, 0}, {2, 2}, Color::hex(0x303030), 1)
        .object()
        .setLocalEulerAngles({0, 0, 33});
    auto& t = world.ui("score", {0, 1600, 1080, 300}).add<Text>();
    t.text = "12";
    auto& ps = world.scene().create("burst").add<ParticleSystem>();
    // This step comes before play(), so the world runs frames + 1 steps in all, `frames` of them
    // after play().
    world.step();
    ps.play();
    world.step(frames);
}

TEST(Screenshot, SameFramesGiveTheSameBytesAndAPngOfTheAskedSize) {
    struct Size {
        int w, h;
    };
    for (Size size : {Size{540, 960}, Size{213, 378}, Size{300, 300}}) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        fs::path a = scratch("a.png"), b = scratch("b.png"), c = scratch("c.png");
        {
            World world;
            busyScene(world, 10);
            std::string error;
            ASSERT_TRUE(renderScreenshot(world.runtime, size.w, size.h, a.string(), &error))
                << error;
        }
        {
            // A second world built from nothing, so equal bytes also show that building and
            // stepping the scene is repeatable, not just drawing it.
            World world;
            busyScene(world, 10);
            ASSERT_TRUE(renderScreenshot(world.runtime, size.w, size.h, b.string(), nullptr));
        }
        {
            World world;
            // One step more must change the file; otherwise a picture that ignores the scene would
            // pass the comparison of a and b.
            busyScene(world, 11);
            ASSERT_TRUE(renderScreenshot(world.runtime, size.w, size.h, c.string(), nullptr));
        }
        std::vector<uint8_t> bytesA = readFile(a);
        EXPECT_EQ(bytesA, readFile(b));
        EXPECT_NE(bytesA, readFile(c));  // the burst moved on
        Bitmap decoded;
        std::string error;
        ASSERT_TRUE(Png::decode(bytesA, decoded, &error)) << error;
        EXPECT_EQ(decoded.width, size.w);
        EXPECT_EQ(decoded.height, size.h);
    }
}

TEST(Screenshot, BadRequestsSayWhatIsWrongAndWriteNothing) {
    struct Case {
        const char* what;
        int w, h;
        fs::path path;
        std::string mention;
    };
    // scratch() creates its own folder but not the one named here, so two levels of this path are
    // missing.
    const fs::path missing = scratch("no-such-folder") / "deeper" / "shot.png";
    const Case cases[] = {
        {"zero width", 0, 100, scratch("zero.png"), "0x100"},
        {"negative height", 100, -5, scratch("negative.png"), "100x-5"},
        {"folder missing", 100, 100, missing, missing.string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        std::string error;
        EXPECT_FALSE(renderScreenshot(world.runtime, c.w, c.h, c.path.string(), &error));
        EXPECT_NE(error.find(c.mention), std::string::npos) << error;
        EXPECT_NE(error.find(c.path.string()), std::string::npos) << error;
        EXPECT_FALSE(fs::exists(c.path));
    }
}

TEST(Png, RoundTripsAndRejectsBrokenFiles) {
    Bitmap image;
    image.width = 3;
    image.height = 2;
    // Six pixels of four bytes, 24 in all. The third has blue 255 under alpha 0, so the colour of
    // a fully transparent pixel must survive too.
    image.rgba = {255, 0, 0, 255, 0,  255, 0,  128, 0, 0, 255, 0,
                  1,   2, 3, 4,   50, 60,  70, 80,  9, 9, 9,   255};
    std::vector<uint8_t> bytes = Png::encode(image);
    ASSERT_FALSE(bytes.empty());
    Bitmap back;
    ASSERT_TRUE(Png::decode(bytes, back));
    EXPECT_EQ(back.rgba, image.rgba);

    std::vector<uint8_t> truncated(bytes.begin(),
                                   bytes.begin() + static_cast<long>(bytes.size() / 2));
    std::vector<uint8_t> flipped = bytes;
    // The closing IEND chunk takes 12 bytes and the checksum before it 4, so the 20th byte from
    // the end still lies in the data of the chunk before.
    flipped[bytes.size() - 20] ^= 0xff;  // inside the compressed pixels
    // The second entry is eight bytes long, as a PNG signature is, so its content has to be
    // checked and not just its length.
    const std::vector<std::vector<uint8_t>> broken = {
        {}, {'n', 'o', 't', 'p', 'n', 'g', '!', '!'}, truncated, flipped};
    for (const auto& b : broken) {
        SCOPED_TRACE(b.size());
        std::string error;
        EXPECT_FALSE(Png::decode(b, back, &error));
        // rfind with position 0 looks at the start alone, so this asks that the message begins
        // with the prefix.
        EXPECT_EQ(error.rfind("PNG: ", 0), 0u) << error;
    }
    // With 23 bytes the pixels no longer fill 3x2x4 = 24, so encode() must refuse and name the
    // size.
    Bitmap wrong = image;
    wrong.rgba.pop_back();
    std::string error;
    EXPECT_TRUE(Png::encode(wrong, &error).empty());
    EXPECT_NE(error.find("3x2"), std::string::npos);
}

}  // namespace
