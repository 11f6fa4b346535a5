/*
 * Draws the game's icons, clock parts and stretchable frames from geometric shapes, so no image
 * files are needed for them. Each sprite is a name paired with a painter, and addGameSprites
 * enters them all in a SpriteBook, which installGameSprites then hands to the run. Square sprites
 * are drawn around the origin between -1 and 1 with y pointing up; nine-slice painters get a
 * corner radius and work in its units. Later fills cover earlier ones, so the order within a
 * painter matters.
 */
#include "scenes/GameSprites.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/render/SdfPainter.h"
#include "engine/render/SpriteBook.h"

namespace {

using engine::Color;
using engine::SdfPainter;
using engine::Shape;
using engine::Vec2;

constexpr float kPi = 3.14159265358979f;
// Most shapes are plain white so that a tint given where the sprite is used, such as gold for the
// star, shows unchanged. The greys below keep their difference from white under a tint.
const Color kWhite = Color::white();
const Color kRim{0.80f, 0.80f, 0.82f, 1.0f};
const Color kTickMajor{0.28f, 0.28f, 0.30f, 1.0f};
const Color kTickMinor{0.48f, 0.48f, 0.50f, 1.0f};

// Angles run counterclockwise from the right: polar(1, 90) is (0, 1), straight up.
Vec2 polar(float radius, float degrees) {
    float r = degrees * kPi / 180.0f;
    return {radius * std::cos(r), radius * std::sin(r)};
}

// Walks round the centre through twice as many corners as the star has points, even ones on the
// outer radius and odd ones on the inner, starting at the top. With 5 points the step is 36
// degrees: outer at 90, inner at 126, outer at 162.
Shape starShape(int points, float outer, float inner, Vec2 centre) {
    std::vector<Vec2> v;
    for (int i = 0; i < points * 2; ++i)
        v.push_back(centre + polar(i % 2 ? inner : outer, 90.0f + 180.0f * i / points));
    return Shape::polygon(std::move(v));
}

// The part that sound_on and sound_off have in common. The box ends at x = -0.37 and the cone
// starts at -0.45, an overlap that avoids a seam. Everything right of 0.05 is left free for the
// waves or the cross.
Shape speaker() {
    return Shape::box({-0.55f, 0}, {0.18f, 0.24f}, 0.04f)
        .unite(
            Shape::polygon({{-0.45f, 0.24f}, {0.05f, 0.62f}, {0.05f, -0.62f}, {-0.45f, -0.24f}}));
}

using Painter = void (*)(SdfPainter&);

// The painter is a plain function pointer, so the lambdas in the table cannot capture anything;
// whatever a sprite needs must be a constant or computed inside.
struct Entry {
    const char* name;
    Painter paint;
};

// addGameSprites loops over the whole table, so a new square sprite needs no more than an entry
// here. Keep its shapes within -1 to 1, as the others do.
const Entry kSquare[] = {
    {"clock_face",
     [](SdfPainter& p) {
         // The rim, then the face lit from above: its lower edge a shade darker.
         p.fill(Shape::circle({}, 0.98f), kRim);
         p.fill(Shape::circle({}, 0.90f), Color{0.86f, 0.87f, 0.90f, 1});
         // Moved up by 0.035, the white circle leaves a sliver of 0.005 of the shade at the top
         // and 0.075 at the bottom, which gives the light from above.
         p.fill(Shape::circle({0, 0.035f}, 0.86f), kWhite);
         for (int k = 0; k < 12; ++k) {
             // Starts at twelve o'clock and goes clockwise: k = 0 is 90 degrees, k = 3 is 0
             // degrees, three o'clock. Every third tick starts further in and is thicker.
             float a = 90.0f - 30.0f * k;
             bool major = k % 3 == 0;
             p.fill(Shape::capsule(polar(major ? 0.62f : 0.70f, a), polar(0.80f, a),
                                   major ? 0.045f : 0.028f),
                    major ? kTickMajor : kTickMinor);
         }
     }},
    {"ring", [](SdfPainter& p) { p.fill(Shape::ring({}, 0.91f, 0.12f), kWhite); }},
    {"hand",
     [](SdfPainter& p) {
         // Tapered from the hub to a round tip.
         p.fill(Shape::polygon({{-0.075f, -0.1f}, {0.075f, -0.1f}, {0.04f, 0.8f}, {-0.04f, 0.8f}})
                    .unite(Shape::circle({0, 0.8f}, 0.04f))
                    .unite(Shape::circle({}, 0.13f)),
                kWhite);
     }},
    {"arrow",
     [](SdfPainter& p) {
         // The hub is at the origin, so turning the sprite about its centre swings the tip around
         // the hub. The shaft's round end reaches 0.65 and disappears in the head, which begins at
         // 0.52.
         p.fill(Shape::capsule({0, 0}, {0, 0.58f}, 0.07f)
                    .unite(Shape::polygon({{-0.24f, 0.52f}, {0.24f, 0.52f}, {0, 0.96f}}))
                    .unite(Shape::circle({}, 0.12f)),
                kWhite);
     }},
    {"bullet",
     [](SdfPainter& p) {
         // The larger grey disc must come first; the white one over it leaves a rim 0.14 wide.
         p.fill(Shape::circle({}, 0.94f), kRim);
         p.fill(Shape::circle({}, 0.80f), kWhite);
     }},
    {"icon_big_bullet",
     [](SdfPainter& p) {
         p.fill(Shape::circle({-0.18f, -0.18f}, 0.55f)
                    .unite(Shape::circle({0.62f, 0.62f}, 0.17f))
                    .unite(Shape::circle({0.74f, 0.04f}, 0.13f))
                    .unite(Shape::circle({0.04f, 0.74f}, 0.13f)),
                kWhite);
     }},
    {"icon_fill_grid",
     [](SdfPainter& p) {
         // Centres at -0.62, 0 and 0.62 with half sizes of 0.25 leave gaps of 0.12 between the
         // squares.
         for (int i = 0; i < 3; ++i)
             for (int j = 0; j < 3; ++j)
                 p.fill(Shape::box({-0.62f + 0.62f * i, -0.62f + 0.62f * j}, {0.25f, 0.25f}, 0.06f),
                        kWhite);
     }},
    {"icon_speed_up",
     [](SdfPainter& p) {
         // Two chevrons, one above the other: their feet are at -0.62 and 0.04, their peaks 0.52
         // higher.
         for (float y : {-0.62f, 0.04f})
             p.fill(Shape::capsule({-0.62f, y}, {0, y + 0.52f}, 0.13f)
                        .unite(Shape::capsule({0, y + 0.52f}, {0.62f, y}, 0.13f)),
                    kWhite);
     }},
    {"icon_speed_down",
     [](SdfPainter& p) {
         p.fill(Shape::box({0, 0.84f}, {0.62f, 0.1f}, 0.05f)
                    .unite(Shape::box({0, -0.84f}, {0.62f, 0.1f}, 0.05f)),
                kWhite);
         // The glass as a frame, the sand in its lower half.
         Shape glass = Shape::polygon({{-0.48f, 0.72f},
                                       {0.48f, 0.72f},
                                       {0.09f, 0},
                                       {0.48f, -0.72f},
                                       {-0.48f, -0.72f},
                                       {-0.09f, 0}});
         Shape inside = Shape::polygon({{-0.32f, 0.62f},
                                        {0.32f, 0.62f},
                                        {0.0f, 0.06f},
                                        {0.32f, -0.62f},
                                        {-0.32f, -0.62f},
                                        {0.0f, -0.06f}});
         // Cutting the smaller outline out of the larger leaves the frame. The inner outline
         // passes the middle at (0, 0.06) on one side and (0, -0.06) on the other, so a narrow
         // neck stays open between the halves.
         p.fill(glass.minus(inside), kWhite);
         p.fill(Shape::polygon({{-0.3f, -0.62f}, {0.3f, -0.62f}, {0, -0.2f}}), kWhite);
         p.fill(Shape::polygon({{-0.14f, 0.36f}, {0.14f, 0.36f}, {0, 0.12f}}), kWhite);
     }},
    {"icon_wall",
     [](SdfPainter& p) {
         // Cuts the brickwork to a square. In the shifted rows a brick centred at -0.995 would
         // stick out to -1.445; clipped, it remains as a part brick from -0.95 to -0.545.
         Shape clip = Shape::box({}, {0.95f, 0.95f}, 0.06f);
         const float w = 0.9f, gap = 0.09f, h = 0.4f;
         for (int row = 0; row < 4; ++row) {
             float y = 0.72f - row * (h + gap);
             // Odd rows move by half a brick and half a gap, 0.495, so their joints fall over the
             // bricks of the rows beside them. A brick wholly outside the clip comes out empty.
             float offset = (row % 2) ? (w + gap) * 0.5f : 0.0f;
             for (int b = -2; b <= 2; ++b) {
                 float x = -0.5f + offset + b * (w + gap);
                 p.fill(Shape::box({x, y}, {w * 0.5f, h * 0.5f}, 0.05f).intersect(clip), kWhite);
             }
         }
     }},
    {"star",
     [](SdfPainter& p) {
         // Around the origin this star would reach from about -0.78 to 0.96; lowering it by 0.06
         // makes the margins above and below more even.
         p.fill(starShape(5, 0.96f, 0.40f, {0, -0.06f}), kWhite);
     }},
    {"spark", [](SdfPainter& p) { p.fill(starShape(4, 0.96f, 0.2f, {}), kWhite); }},
    {"shard",
     [](SdfPainter& p) {
         p.fill(Shape::polygon({{0, 0.95f}, {0.34f, 0.1f}, {0.08f, -0.95f}, {-0.3f, -0.2f}}),
                kWhite);
     }},
    {"crown",
     [](SdfPainter& p) {
         Shape body = Shape::polygon({{-0.78f, -0.42f},
                                      {0.78f, -0.42f},
                                      {0.86f, 0.42f},
                                      {0.42f, 0.06f},
                                      {0, 0.56f},
                                      {-0.42f, 0.06f},
                                      {-0.86f, 0.42f}});
         // The balls sit on the three tips. The band below ends at -0.53, which leaves a gap of
         // 0.11 under the body.
         p.fill(body.unite(Shape::circle({0.86f, 0.5f}, 0.11f))
                    .unite(Shape::circle({0, 0.66f}, 0.11f))
                    .unite(Shape::circle({-0.86f, 0.5f}, 0.11f))
                    .unite(Shape::box({0, -0.66f}, {0.78f, 0.13f}, 0.05f)),
                kWhite);
     }},
    {"lock",
     [](SdfPainter& p) {
         // The legs' radius of 0.08 is half the arc's width, so they continue it without a step.
         // They run down to 0, below the body's top edge at 0.14, so no gap shows.
         Shape shackle = Shape::arc({0, 0.28f}, 0.36f, 0.16f, 0, 180)
                             .unite(Shape::capsule({-0.36f, 0.28f}, {-0.36f, 0.0f}, 0.08f))
                             .unite(Shape::capsule({0.36f, 0.28f}, {0.36f, 0.0f}, 0.08f));
         p.fill(shackle.unite(Shape::box({0, -0.36f}, {0.62f, 0.5f}, 0.12f)), kWhite);
         // The keyhole is taken out of what has been painted, so this must stay after the fill.
         p.erase(Shape::circle({0, -0.26f}, 0.12f).unite(Shape::box({0, -0.46f}, {0.05f, 0.16f})));
     }},
    {"back",
     [](SdfPainter& p) {
         p.fill(Shape::capsule({-0.66f, 0}, {0.7f, 0}, 0.12f)
                    .unite(Shape::capsule({-0.66f, 0}, {-0.16f, 0.5f}, 0.12f))
                    .unite(Shape::capsule({-0.66f, 0}, {-0.16f, -0.5f}, 0.12f)),
                kWhite);
     }},
    {"retry",
     [](SdfPainter& p) {
         const float r = 0.58f, end = 40.0f;
         // The arrowhead is built from the arc's end: `radial` spreads its base 0.3 to each side,
         // `tangent` carries its tip 0.34 forward. The base is set back by 0.06 to overlap the
         // arc. Changing `end` moves arc and head together.
         Vec2 at = polar(r, end), radial = polar(1, end), tangent = polar(1, end + 90);
         p.fill(
             Shape::arc({}, r, 0.2f, 100, end)
                 .unite(Shape::polygon({at + radial * 0.3f - tangent * 0.06f, at + tangent * 0.34f,
                                        at - radial * 0.3f - tangent * 0.06f})),
             kWhite);
     }},
    {"next",
     [](SdfPainter& p) {
         p.fill(Shape::polygon({{-0.55f, -0.78f}, {0.82f, 0}, {-0.55f, 0.78f}}), kWhite);
     }},
    {"share",
     [](SdfPainter& p) {
         Vec2 a{0.55f, 0.6f}, b{-0.55f, 0}, c{0.55f, -0.6f};
         p.fill(Shape::circle(a, 0.22f)
                    .unite(Shape::circle(b, 0.22f))
                    .unite(Shape::circle(c, 0.22f))
                    .unite(Shape::capsule(a, b, 0.07f))
                    .unite(Shape::capsule(b, c, 0.07f)),
                kWhite);
     }},
    {"sound_on",
     [](SdfPainter& p) {
         // Both waves are centred on the cone's mouth at x = 0.05.
         p.fill(speaker()
                    .unite(Shape::arc({0.05f, 0}, 0.32f, 0.11f, -50, 50))
                    .unite(Shape::arc({0.05f, 0}, 0.62f, 0.11f, -50, 50)),
                kWhite);
     }},
    {"sound_off",
     [](SdfPainter& p) {
         p.fill(speaker()
                    .unite(Shape::capsule({0.32f, 0.26f}, {0.82f, -0.26f}, 0.08f))
                    .unite(Shape::capsule({0.32f, -0.26f}, {0.82f, 0.26f}, 0.08f)),
                kWhite);
     }},
    {"music",
     [](SdfPainter& p) {
         // Each note head is tilted about its own centre, so the centre is passed a second time as
         // the pivot; otherwise the turn would also move the head.
         Shape heads =
             Shape::ellipse({-0.46f, -0.56f}, {0.26f, 0.18f})
                 .rotated(20, {-0.46f, -0.56f})
                 .unite(Shape::ellipse({0.46f, -0.4f}, {0.26f, 0.18f}).rotated(20, {0.46f, -0.4f}));
         Shape stems = Shape::box({-0.24f, 0.05f}, {0.055f, 0.58f})
                           .unite(Shape::box({0.68f, 0.2f}, {0.055f, 0.58f}));
         // The beam's upper corners are the outer top corners of the two stems, (-0.295, 0.63) and
         // (0.735, 0.78). Move a stem and the beam has to follow.
         Shape beam =
             Shape::polygon({{-0.295f, 0.63f}, {0.735f, 0.78f}, {0.735f, 0.54f}, {-0.295f, 0.39f}});
         p.fill(heads.unite(stems).unite(beam), kWhite);
     }},
    {"settings",
     [](SdfPainter& p) {
         Shape gear = Shape::circle({}, 0.62f);
         // The tooth is drawn at the top and turned about the origin in steps of 45 degrees. It
         // starts at 0.58, inside the disc of radius 0.62, so the teeth join it without gaps.
         for (int k = 0; k < 8; ++k)
             gear = gear.unite(Shape::box({0, 0.76f}, {0.15f, 0.18f}, 0.04f).rotated(45.0f * k));
         p.fill(gear.minus(Shape::circle({}, 0.26f)), kWhite);
     }},
    {"close",
     [](SdfPainter& p) {
         p.fill(Shape::capsule({-0.6f, -0.6f}, {0.6f, 0.6f}, 0.14f)
                    .unite(Shape::capsule({-0.6f, 0.6f}, {0.6f, -0.6f}, 0.14f)),
                kWhite);
     }},
};

}  // namespace

void addGameSprites(engine::SpriteBook& book) {
    for (const Entry& e : kSquare) book.addSquare(e.name, e.paint);
    book.addNineSlice("button", [](SdfPainter& p, int radius) {
        // Depth: a thin darker rim around the face and a deeper lip along the bottom edge (the
        // button's shadow is the interface's Shadow).
        const float half = static_cast<float>(radius) + 1.0f;
        // The lower limits of 1 keep lip and rim visible at small radii. With a radius of 20, lip
        // is 4 and rim 1.2.
        const float lip = std::max(1.0f, radius * 0.2f);
        const float rim = std::max(1.0f, radius * 0.06f);
        p.fill(Shape::box({}, {half, half}, static_cast<float>(radius)),
               Color{0.70f, 0.70f, 0.73f, 1});
        // The face is raised by half the difference of lip and rim and shortened by their sum.
        // With a radius of 20 it spans -17 to 19.8 inside a box of 21 each way: 4 units of lip
        // below, 1.2 of rim above.
        p.fill(Shape::box({0, (lip - rim) * 0.5f}, {half - rim, half - (lip + rim) * 0.5f},
                          radius - rim),
               kWhite);
    });
    book.addNineSlice("focus", [](SdfPainter& p, int radius) {
        // The keyboard's focus: a rounded frame around a button.
        const float half = static_cast<float>(radius) + 1.0f;
        // The inner corner radius is smaller than the outer by the same rim as the sides, which
        // keeps the frame equally wide round the corners.
        const float rim = std::max(2.0f, radius * 0.3f);
        p.fill(Shape::box({}, {half, half}, static_cast<float>(radius))
                   .minus(Shape::box({}, {half - rim, half - rim}, radius - rim)),
               kWhite);
    });
    book.addNineSlice("wall", [](SdfPainter& p, int radius) {
        // One unit more than the radius leaves a straight piece 2 units long between the corners,
        // as in the other two frames; that is the part a nine-slice can stretch.
        const float half = static_cast<float>(radius) + 1.0f;
        p.fill(Shape::box({}, {half, half}, static_cast<float>(radius)), kWhite);
    });
}

void installGameSprites(engine::Runtime& runtime) {
    // The book is filled before it is installed, and the move gives up this function's hold on it.
    auto book = std::make_shared<engine::SpriteBook>();
    addGameSprites(*book);
    engine::SpriteBook::install(runtime, std::move(book));
}
