// Sprites painted in code: coverage from distance fields, the sprite book and its checks.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/render/SdfPainter.h"
#include "engine/render/SpriteBook.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "tests/testkit/RenderTestSupport.h"
#include "tests/testkit/TestSupport.h"

namespace {

using namespace engine;
using rendertest::coverage;
using rendertest::partialPixels;

// Checks the shape painter by area, then the SpriteBook that maps names to painting functions, and
// last the check made when a scene is built. A book starts with three plain shapes; a program adds
// its own and installs the book in a Runtime. From then on, building a scene whose sprite renderer
// or image names a sprite that the book lacks is reported. The book has to be installed before the
// scene is loaded, as the last test does.
TEST(SdfPainter, DiscCoverageMatchesItsAreaAtEverySize) {
    // Coverage from the distance field: the summed alpha is the disc's area, even when small.
    for (int size : {8, 17, 64, 255}) {
        SCOPED_TRACE(size);
        SdfPainter p = SdfPainter::square(size);
        p.fill(Shape::circle({}, 0.8f), Color::white());
        Bitmap b = p.finish();
        double r = 0.8 * size / 2.0;
        // For size 255 the radius is 102 and the area about 32685, so the 2 percent allows some
        // 654 pixels; at size 8 the fixed 1 is the larger part.
        EXPECT_NEAR(coverage(b), 3.14159265 * r * r, 3.14159265 * r * r * 0.02 + 1.0);
        EXPECT_GT(partialPixels(b), 0);
    }
}

TEST(SdfPainter, ShapesCombine) {
    struct Case {
        const char* what;
        Shape shape;
        double area;  // in shape units
    };
    // The areas follow from half extents and centre lines. The box taken away spans x from 0 to 1
    // and so removes the right half of a unit square. The two circles have centres 1 apart and
    // radii of 0.3, so they don't overlap and their areas simply add.
    const Case cases[] = {
        {"box", Shape::box({}, {0.5f, 0.25f}), 0.5},
        {"box minus its half", Shape::box({}, {0.5f, 0.5f}).minus(Shape::box({0.5f, 0}, {0.5f, 1})),
         0.5},
        {"two apart", Shape::circle({-0.5f, 0}, 0.3f).unite(Shape::circle({0.5f, 0}, 0.3f)),
         2 * 3.14159265 * 0.09},
        {"triangle", Shape::polygon({{-1, -1}, {1, -1}, {-1, 1}}), 2.0},
        {"turned box", Shape::box({}, {0.5f, 0.1f}).rotated(45), 0.2},
        {"ring", Shape::ring({}, 0.5f, 0.2f), 3.14159265 * (0.36 - 0.16)},
        {"half ring", Shape::arc({}, 0.5f, 0.2f, 0, 180),
         3.14159265 * (0.36 - 0.16) / 2 + 3.14159265 * 0.01},
    };
    const int size = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SdfPainter p = SdfPainter::square(size);
        p.fill(c.shape, Color::white());
        // Coverage is in pixels and the expected areas in shape units, so it is divided by 100 x
        // 100 for this size.
        double pixelsPerUnit2 = (size / 2.0) * (size / 2.0);
        EXPECT_NEAR(coverage(p.finish()) / pixelsPerUnit2, c.area, c.area * 0.03);
    }
}

TEST(SpriteBook, NineSliceCornersAreRoundAndItsMiddleFull) {
    const SpriteBook book;
    for (int radius : {1, 4, 30}) {
        SCOPED_TRACE(radius);
        Bitmap b = book.paintNineSlice("panel", radius);
        // Two corners and two middle pixels: 4, 10 and 62 for the three radii.
        ASSERT_EQ(b.width, 2 * radius + 2);
        auto alpha = [&b](int x, int y) {
            return b.rgba[(static_cast<size_t>(y) * b.width + x) * 4 + 3];
        };
        EXPECT_EQ(alpha(b.width / 2, b.height / 2), 255);
        EXPECT_EQ(alpha(b.width / 2, 0), 255);  // the edges are straight
        if (radius >= 4) {
            EXPECT_LT(alpha(0, 0), 64);  // the corners are cut
        }
    }
}

TEST(SpriteBook, HoldsThePlainShapesAndWhatTheProgramAdds) {
    SpriteBook book;
    // The vectors are compared in order, so the order of names() is checked along with its
    // content.
    EXPECT_EQ(book.names(), (std::vector<std::string>{"circle", "panel", "square"}));
    EXPECT_EQ(book.kind("panel"), SpriteBook::Kind::NineSlice);
    book.addSquare("dot", [](SdfPainter& p) { p.fill(Shape::circle({}, 0.2f), Color::white()); });
    book.addNineSlice("card", [](SdfPainter& p, int radius) {
        // The half extent radius + 1 is half of a nine-slice's side of 2 * radius + 2.
        p.fill(Shape::box({}, {radius + 1.0f, radius + 1.0f}, 1.0f), Color::white());
    });
    EXPECT_EQ(book.kind("dot"), SpriteBook::Kind::Square);
    EXPECT_EQ(book.kind("card"), SpriteBook::Kind::NineSlice);
    // A radius of 0.2 is 6.4 pixels at size 64, about 129 pixels of area, so the built-in circle
    // has to cover more than ten times that.
    EXPECT_LT(coverage(book.paint("dot", 64)), coverage(book.paint("circle", 64)) / 10);
    // Adding a name again under the other kind replaces the first entry.
    book.addSquare("card", [](SdfPainter&) {});
    EXPECT_EQ(book.kind("card"), SpriteBook::Kind::Square) << "a name has one kind";

    // A name not in the book paints a magenta box (its scene check has reported it).
    EXPECT_EQ(book.kind("nope"), SpriteBook::Kind::Unknown);
    Bitmap b = book.paint("nope", 32);
    EXPECT_EQ(b.rgba[0], 255);
    EXPECT_EQ(b.rgba[1], 0);
    EXPECT_EQ(b.rgba[2], 255);
    EXPECT_EQ(b.rgba[3], 255);
}

/// Builds a scene of one object drawing `sprite` through a sprite renderer or an image.
void buildWith(Runtime& runtime, const std::string& sprite, bool image) {
    // The lambda copies both arguments because the runtime holds on to it. The test calls this
    // repeatedly on one runtime, so each call has to put a new builder in place of the last "S".
    runtime.registerScene("S", [sprite, image](Scene& scene) {
        Object& o = scene.create(image ? "Image" : "Sprite");
        if (image)
            o.add<Image>().sprite = sprite;
        else
            o.add<SpriteRenderer>().sprite = sprite;
    });
    runtime.loadScene("S");
}

TEST(SpriteBook, ASceneNamingASpriteNotInTheBookFailsAtItsBuild) {
    for (bool image : {false, true}) {
        SCOPED_TRACE(image ? "image" : "sprite renderer");
        Runtime runtime;
        auto book = std::make_shared<SpriteBook>();
        book->addSquare("dot", [](SdfPainter&) {});
        SpriteBook::install(runtime, book);
        test_support::LogCapture log;
        buildWith(runtime, "dot", image);
        // An empty name is a valid choice and means that no sprite is looked up in the book.
        buildWith(runtime, "", image);
        EXPECT_TRUE(log.lines.empty()) << "known and empty names pass";
        // In a debug build the statement runs in a child process that must die with this message.
        // With NDEBUG it simply runs here, so its log lines reach `log` and can be counted below.
        EXPECT_DEBUG_DEATH(buildWith(runtime, "clock_face", image),
                           "draws the sprite 'clock_face', which is not in");
#ifdef NDEBUG
        EXPECT_EQ(log.count("add it (SpriteBook::addSquare or addNineSlice)"), 1u);
        // A second build with the same unknown name must add no line. The image round starts with
        // a new runtime and book, and there the message is expected again.
        buildWith(runtime, "clock_face", image);
        EXPECT_EQ(log.count("clock_face"), 1u) << "said once";
#endif
    }
}

}  // namespace
