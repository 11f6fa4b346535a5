// Sprites painted in code: smooth edges at every size, icons told apart by shape.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/SdfPainter.h"
#include "engine/render/SpriteArt.h"

namespace {

using namespace engine;

// Measures sprites by their alpha channel, since the sum of alpha over all pixels is the painted
// area. Shapes are filled through SdfPainter and their measured area is compared with the one from
// geometry. The sprites of SpriteArt are then painted by name and checked for size, soft edges,
// the colour of transparent pixels, and how much the icons overlap. A fully opaque pixel adds 1 to
// the area and one with alpha 51 adds 0.2.
double coverage(const Bitmap& b) {
    double sum = 0;
    for (size_t i = 3; i < b.rgba.size(); i += 4) sum += b.rgba[i] / 255.0;
    return sum;
}

// Counts pixels with alpha 1 to 254. A shape cut off hard at pixel borders would give 0.
int partialPixels(const Bitmap& b) {
    int n = 0;
    for (size_t i = 3; i < b.rgba.size(); i += 4)
        if (b.rgba[i] > 0 && b.rgba[i] < 255) ++n;
    return n;
}

TEST(SpriteArt, DiscCoverageMatchesItsAreaAtEverySize) {
    // Coverage from the distance field: the summed alpha is the disc's area, even when small.
    for (int size : {8, 17, 64, 255}) {
        SCOPED_TRACE(size);
        SdfPainter p = SdfPainter::square(size);
        p.fill(Shape::circle({}, 0.8f), Color::white());
        Bitmap b = p.finish();
        // The square runs from -1 to 1, so one unit is size / 2 pixels. For size 8 the radius is
        // 3.2 and the area 32.2, with a tolerance of 0.64 + 1; the added 1 matters only for small
        // discs.
        double r = 0.8 * size / 2.0;
        EXPECT_NEAR(coverage(b), 3.14159265 * r * r, 3.14159265 * r * r * 0.02 + 1.0);
        EXPECT_GT(partialPixels(b), 0);
    }
}

TEST(SpriteArt, ShapesCombine) {
    struct Case {
        const char* what;
        Shape shape;
        double area;  // in shape units
    };
    // Boxes take half extents: {0.5, 0.25} is 1 wide and 0.5 high. A ring of radius 0.5 and width
    // 0.2 lies between 0.4 and 0.6, hence 0.36 - 0.16. The half ring adds two round ends of radius
    // 0.1, together one disc of area 0.01 pi.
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
        // At size 200 a unit is 100 pixels, so 10000 pixels make one square unit and the first box
        // covers about 5000.
        double pixelsPerUnit2 = (size / 2.0) * (size / 2.0);
        EXPECT_NEAR(coverage(p.finish()) / pixelsPerUnit2, c.area, c.area * 0.03);
    }
}

TEST(SpriteArt, EverySpriteHasSmoothEdgesAndStaysInItsSquare) {
    for (const std::string& name : SpriteArt::names()) {
        SCOPED_TRACE(name);
        bool nine = SpriteArt::kind(name) == SpriteArt::Kind::NineSlice;
        Bitmap b = nine ? SpriteArt::paintNineSlice(name, 20) : SpriteArt::paint(name, 96);
        // Both corners of radius 20 and two middle pixels make 42. An ASSERT leaves the whole
        // test, so later names go unchecked after a failure here.
        ASSERT_EQ(b.width, nine ? 42 : 96);
        ASSERT_EQ(b.rgba.size(), static_cast<size_t>(b.width * b.height * 4));
        EXPECT_GT(coverage(b), b.width * b.height * 0.02);
        // The square is excused from the soft edge check only; the other checks hold for it too.
        if (name != "square") {
            EXPECT_GT(partialPixels(b), b.width / 2);
        }
        // Transparent pixels keep a light colour, so filtering never darkens the edges.
        for (size_t i = 0; i < b.rgba.size(); i += 4)
            if (b.rgba[i + 3] == 0) {
                ASSERT_EQ(b.rgba[i], 255);
            }
    }
}

TEST(SpriteArt, IconsDifferInShapeNotOnlyColour) {
    const char* icons[] = {"icon_big_bullet", "icon_fill_grid", "icon_speed_up", "icon_speed_down",
                           "icon_wall"};
    std::vector<Bitmap> masks;
    for (const char* n : icons) masks.push_back(SpriteArt::paint(n, 64));
    for (size_t i = 0; i < masks.size(); ++i)
        for (size_t j = i + 1; j < masks.size(); ++j) {
            // Shared area over joint area: 1 for equal masks, 0 for masks that never meet. Only
            // alpha is read, so a difference in colour can't help an icon pass. Two blank masks
            // give 0 / 0, which fails the comparison as well.
            double both = 0, either = 0;
            for (size_t k = 3; k < masks[i].rgba.size(); k += 4) {
                double a = masks[i].rgba[k] / 255.0, b = masks[j].rgba[k] / 255.0;
                both += std::min(a, b);
                either += std::max(a, b);
            }
            EXPECT_LT(both / either, 0.6) << icons[i] << " looks like " << icons[j];
        }
}

TEST(SpriteArt, NineSliceCornersAreRoundAndItsMiddleFull) {
    for (int radius : {1, 4, 30}) {
        SCOPED_TRACE(radius);
        Bitmap b = SpriteArt::paintNineSlice("panel", radius);
        ASSERT_EQ(b.width, 2 * radius + 2);
        auto alpha = [&b](int x, int y) {
            return b.rgba[(static_cast<size_t>(y) * b.width + x) * 4 + 3];
        };
        EXPECT_EQ(alpha(b.width / 2, b.height / 2), 255);
        EXPECT_EQ(alpha(b.width / 2, 0), 255);  // the edges are straight
        // At radius 1 a rounded corner still covers about 79 percent of its single pixel. At
        // radius 4 the corner pixel's centre is 4.95 from the arc's centre, so it lies outside.
        if (radius >= 4) {
            EXPECT_LT(alpha(0, 0), 64);  // the corners are cut
        }
    }
}

TEST(SpriteArt, UnknownNamesPaintAMagentaBox) {
    EXPECT_EQ(SpriteArt::kind("nope"), SpriteArt::Kind::Unknown);
    Bitmap b = SpriteArt::paint("nope", 32);
    EXPECT_EQ(b.rgba[0], 255);
    EXPECT_EQ(b.rgba[1], 0);
    EXPECT_EQ(b.rgba[2], 255);
    EXPECT_EQ(b.rgba[3], 255);
}

}  // namespace
