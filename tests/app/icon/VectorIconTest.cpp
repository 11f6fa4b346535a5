// The icon's shapes: each painted where its SVG element says it is.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "TickshotIcon.h"
#include "VectorIcon.h"

namespace {

using engine::Color;
using engine::Vec2;

// The channels are int and not uint8_t, so that a failed check prints numbers instead of
// characters.
struct Pixel {
    int r, g, b, a;
};

// The pixel under a point of the unit square (y up) in a bitmap of `size`.
Pixel at(const engine::Bitmap& bitmap, Vec2 p) {
    // Coordinates run from -1 to 1 and rows count down from the top, hence the flipped y. In a
    // 64-pixel bitmap (0.5, 0.5) is column 48 of row 16, at byte (16 * 64 + 48) * 4 = 4288. Points
    // must stay below 1 in x and above -1 in y, or the index leaves the row or the bitmap.
    int x = static_cast<int>((p.x + 1.0f) * 0.5f * bitmap.width);
    int y = static_cast<int>((1.0f - p.y) * 0.5f * bitmap.height);
    const uint8_t* v = &bitmap.rgba[(static_cast<size_t>(y) * bitmap.width + x) * 4];
    return {v[0], v[1], v[2], v[3]};
}

TEST(VectorIcon, EachShapeIsPaintedWhereItsSvgElementPutsIt) {
    const Color red = Color::hex(0xff0000);
    struct Case {
        const char* what;
        std::function<void(icon::VectorIcon&)> add;
        std::string element;
        Vec2 inside;
        Vec2 outside;
    };
    const Case cases[] = {
        {"circle",
         [&](icon::VectorIcon& i) {
             // SVG's y points down, so the centre's 0.5 is written as -0.5. The outside point is
             // the mirror image of the centre and would be painted if the bitmap were upside down.
             i.circle({0.5f, 0.5f}, 0.25f, red);
         },
         "<circle cx=\"0.5\" cy=\"-0.5\" r=\"0.25\" fill=\"#ff0000\"/>",
         {0.5f, 0.5f},
         {0.5f, -0.5f}},
        {"ring",
         [&](icon::VectorIcon& i) {
             // The stroke is centred on the radius: 0.5 with a width of 0.2 covers 0.4 to 0.6 and
             // leaves the middle clear.
             i.ring({0, 0}, 0.5f, 0.2f, red);
         },
         "<circle cx=\"0\" cy=\"0\" r=\"0.5\" fill=\"none\" stroke=\"#ff0000\" "
         "stroke-width=\"0.2\"/>",
         {0.5f, 0},
         {0, 0}},
        {"capsule",
         [&](icon::VectorIcon& i) {
             // The radius 0.1 becomes a stroke width of 0.2. The inside point at x 0.55 lies past
             // the line's end at 0.5, so only the round cap covers it.
             i.capsule({-0.5f, -0.5f}, {0.5f, -0.5f}, 0.1f, red);
         },
         "<line x1=\"-0.5\" y1=\"0.5\" x2=\"0.5\" y2=\"0.5\" stroke=\"#ff0000\" "
         "stroke-width=\"0.2\" stroke-linecap=\"round\"/>",
         {0.55f, -0.5f},
         {0, 0}},
        {"box",
         [&](icon::VectorIcon& i) {
             // Given as centre and half size, written as corner and full size: x is 0.25 - 0.5 =
             // -0.25 and the width 2 * 0.5 = 1. The inside point (0.7, 0.2) is about 0.07 from the
             // corner's centre (0.65, 0.15), within its radius of 0.1.
             i.box({0.25f, 0}, {0.5f, 0.25f}, 0.1f, red);
         },
         "<rect x=\"-0.25\" y=\"-0.25\" width=\"1\" height=\"0.5\" rx=\"0.1\" fill=\"#ff0000\"/>",
         {0.7f, 0.2f},
         {-0.5f, 0}},
        {"polygon",
         [&](icon::VectorIcon& i) {
             i.polygon({{0, 0.8f}, {-0.4f, 0}, {0.4f, 0}}, Color::hex(0xff0000, 0.5f));
         },
         "<polygon points=\"0,-0.8 -0.4,0 0.4,0\" fill=\"#ff0000\" fill-opacity=\"0.5\"/>",
         {0, 0.3f},
         {0, -0.3f}},
    };
    for (const Case& c : cases) {
        icon::VectorIcon picture;
        c.add(picture);
        // With the indent and the line end around it, the element must be a whole line of the SVG
        // and not a part of a longer one.
        EXPECT_NE(picture.svg(64).find("  " + c.element + "\n"), std::string::npos)
            << c.what << ":\n"
            << picture.svg(64);
        const engine::Bitmap bitmap = picture.paint(64);
        const Pixel in = at(bitmap, c.inside);
        // The half-transparent polygon passes this too, so the colour is stored without being
        // multiplied by its alpha. Its alpha is near 128, which is why the next limit is 100 and
        // not 255.
        EXPECT_EQ(in.r, 255) << c.what;
        EXPECT_GT(in.a, 100) << c.what;
        EXPECT_EQ(at(bitmap, c.outside).a, 0) << c.what;
    }
}

TEST(TickshotIcon, IsOneSquarePictureAtEverySize) {
    const icon::VectorIcon picture = icon::tickshotIcon();
    for (int size : {16, 48, 512}) {
        const engine::Bitmap bitmap = picture.paint(size);
        ASSERT_EQ(bitmap.width, size);
        ASSERT_EQ(bitmap.height, size);
        // The field's teal fills the middle of the edges; the rounded corners stay clear.
        const Pixel edge = at(bitmap, {0, -0.8f});
        EXPECT_EQ(edge.a, 255) << size;
        EXPECT_EQ(edge.g, 0x4d) << size;
        // The point falls in the corner pixel at size 16 and in column 2, row 2 at 512.
        EXPECT_EQ(at(bitmap, {-0.99f, 0.99f}).a, 0) << size;
    }
    const std::string svg = picture.svg(256);
    // rfind from position 0 can match only at the start, so this asks whether the text begins with
    // the XML declaration.
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("width=\"256\" height=\"256\" viewBox=\"-1 -1 2 2\""), std::string::npos);
    EXPECT_NE(svg.find("</svg>\n"), std::string::npos);
}

TEST(TickshotIcon, TheMaskableOneIsFieldToItsEdgesWithTheClocksInsideTheCircleEveryMaskKeeps) {
    const engine::Bitmap bitmap = icon::tickshotMaskableIcon().paint(512);
    const Pixel field = at(bitmap, {-0.99f, 0.99f});
    EXPECT_EQ(field.a, 255);
    EXPECT_EQ(field.g, 0x4d);
    // Every pixel outside the central circle of 80% of the width is the plain field; inside it
    // the clocks are drawn (white, dark) as on the rounded icon.
    int outside = 0, plain = 0, white = 0;
    for (int y = 0; y < bitmap.height; ++y) {
        for (int x = 0; x < bitmap.width; ++x) {
            // The centre of the pixel, the reverse of the mapping in at(): column 0 of 512 gives x
            // = 0.5 / 512 * 2 - 1, about -0.998.
            const Vec2 p{(x + 0.5f) / bitmap.width * 2 - 1, 1 - (y + 0.5f) / bitmap.height * 2};
            const uint8_t* v = &bitmap.rgba[(static_cast<size_t>(y) * bitmap.width + x) * 4];
            // The picture is 2 wide in these coordinates, so a radius of 0.8 is a circle 1.6
            // across, 80% of the width.
            if (std::hypot(p.x, p.y) > 0.8f) {
                ++outside;
                // Each comparison adds 0 or 1. The match is exact, so even a faintly blended edge
                // of a clock outside the circle makes `plain` fall short of `outside`.
                plain += v[0] == field.r && v[1] == field.g && v[2] == field.b && v[3] == 255;
            } else {
                white += v[0] > 240 && v[1] > 240 && v[2] > 240;
            }
        }
    }
    EXPECT_EQ(plain, outside);
    // More than a twentieth of the picture, 13107 pixels of 512 * 512, must be near white; a bare
    // field without clocks would pass the check above.
    EXPECT_GT(white, bitmap.width * bitmap.height / 20);
}

}  // namespace
