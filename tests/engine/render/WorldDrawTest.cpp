// The world as the main camera shows it, drawn offscreen: background, sprites, order, particles.

#include <gtest/gtest.h>

#include "engine/core/Presentation.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteBook.h"
#include "engine/render/ViewMapping.h"
#include "engine/ui/Image.h"
#include "tests/testkit/RenderTestSupport.h"

namespace {

using namespace rendertest;

// Draws small worlds offscreen and judges the pixels that come back. A test builds a World, adds
// sprites or a particle system, and samples the Bitmap with at() and near() or tallies a colour
// with count(), where -1, -1 runs the area to the far edges. The default picture is 270 x 480 for
// 5.625 x 10 units, so a unit is 48 pixels and world (0, 0) lands on pixel (135, 240). World y
// grows upwards and pixel y downwards. The pixel numbers in these tests rest on that scale and on
// the camera's place.
const Rgb kBlack{0, 0, 0};

TEST(WorldDraw, BackgroundFillsTheViewAndTheBarsBesideIt) {
    struct Case {
        int w, h;
        int viewX, viewY, viewW, viewH;  // expected view in pixels
    };
    // Bars split the spare pixels evenly: (480 - 270) / 2 = 105 at the sides, (600 - 480) / 2 = 60
    // above and below. 273 / 480 is about 1.1% wider than 270 / 480, so that picture gets no bars.
    const Case cases[] = {
        {270, 480, 0, 0, 270, 480},    // the game's shape
        {273, 480, 0, 0, 273, 480},    // within 2%: filled whole
        {480, 480, 105, 0, 270, 480},  // wide: bars left and right
        {270, 600, 0, 60, 270, 480},   // tall: bars above and below
    };
    const Color red = Color::hex(0xff2020);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        World world;
        // Half a unit square in the view's top left corner (5.625 x 10 units in view).
        world.sprite("corner", "square", {-5.625f * 0.5f + 0.25f, 4.75f, 0}, {0.5f, 0.5f}, red);
        Bitmap img = world.draw(c.w, c.h);
        ASSERT_EQ(img.width, c.w);
        ASSERT_EQ(img.height, c.h);
        // The bars must carry the background colour too, so black fails here even outside the
        // view.
        EXPECT_EQ(count(img, kBlack), 0);
        // The view is 10 units high in every case, which makes this 48. The square of half a unit
        // should then cover 24 x 24 = 576 pixels, give or take 96, about a one pixel ring around
        // it.
        const int unit = c.viewH / 10;
        EXPECT_NEAR(count(img, rgbOf(red), 0, 0, -1, -1, 40), (unit / 2) * (unit / 2), unit * 2);
        EXPECT_TRUE(near(at(img, c.viewX + 2, c.viewY + 2), rgbOf(red)));
        EXPECT_TRUE(near(at(img, c.viewX + unit, c.viewY + unit), rgbOf(kBackground)));
        EXPECT_TRUE(
            near(at(img, c.viewX + c.viewW - 1, c.viewY + c.viewH - 1), rgbOf(kBackground)));
        // In the wide and tall cases this last pixel lies in a bar, outside the view checked
        // above.
        EXPECT_TRUE(near(at(img, c.w - 1, c.h - 1), rgbOf(kBackground)));
    }
}

TEST(WorldDraw, SpriteSitsWhereTheCameraMapsIt) {
    // 270 x 480 pixels for 5.625 x 10 world units: 48 pixels a unit, origin at (135, 240).
    struct Case {
        Vec3 camera;
        Vec3 sprite;
        int px, py;
    };
    // Expected pixels are 135 + 48 * (sprite.x - camera.x) and 240 - 48 * (sprite.y - camera.y).
    // The last case moves camera and sprite together, so the sprite must stay in the middle.
    const Case cases[] = {
        {{0, 0, -10}, {0, 0, 0}, 135, 240},
        {{0, 0, -10}, {2, 3, 0}, 135 + 96, 240 - 144},
        {{0, 0, -10}, {-1.5f, -4, 0}, 135 - 72, 240 + 192},
        {{1, -1, -10}, {1, -1, 0}, 135, 240},
    };
    const Color red = Color::hex(0xff2020);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sprite.x) + "," + std::to_string(c.sprite.y));
        World world;
        world.camera->object().setPosition(c.camera);
        world.sprite("s", "square", c.sprite, {0.5f, 0.5f}, red);
        Bitmap img = world.draw();
        EXPECT_TRUE(near(at(img, c.px, c.py), rgbOf(red))) << at(img, c.px, c.py).r;
        // 0.5 units across: 24 pixels, so 20 pixels away is background again.
        EXPECT_TRUE(near(at(img, c.px + 20, c.py), rgbOf(kBackground)));
        EXPECT_TRUE(near(at(img, c.px, c.py - 20), rgbOf(kBackground)));
        EXPECT_NEAR(count(img, rgbOf(red), 0, 0, -1, -1, 40), 24 * 24, 60);
    }
}

TEST(WorldDraw, HigherSortingOrderOnTopAndTiesByCreation) {
    struct Case {
        int firstOrder, secondOrder;
        bool firstOnTop;
    };
    // The first sprite wins with the higher order although it is created earlier. At 3 against 3
    // the later one covers it, and negative orders compare as plain numbers, so -2 lies above -5.
    const Case cases[] = {{1, 0, true}, {0, 1, false}, {3, 3, false}, {-2, -5, true}};
    const Color a = Color::hex(0xff0000), b = Color::hex(0x0000ff);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.firstOrder) + " vs " + std::to_string(c.secondOrder));
        World world;
        world.sprite("first", "square", {0, 0, 0}, {1, 1}, a, c.firstOrder);
        world.sprite("second", "square", {0.2f, 0, 0}, {1, 1}, b, c.secondOrder);
        Bitmap img = world.draw();
        // x = 140 lies in the overlap: the first square spans 111 to 159, the second, shifted by
        // 0.2 * 48 = 9.6 pixels, about 121 to 169. Outside the overlap the order would not show.
        EXPECT_TRUE(near(at(img, 140, 240), rgbOf(c.firstOnTop ? a : b)));
    }
}

TEST(WorldDraw, TransformTurnsScalesAndHides) {
    const Color ink = Color::hex(0xffffff);
    {
        // A hand points up from the centre; a quarter turn counter-clockwise points it left.
        World world;
        auto& hand = world.sprite("hand", "hand", {}, {2, 2}, ink);
        Bitmap up = world.draw();
        EXPECT_TRUE(near(at(up, 135, 240 - 30), rgbOf(ink), 40));
        EXPECT_TRUE(near(at(up, 135 - 30, 240), rgbOf(kBackground)));
        // The hand turns between two draws of the same world, so the second picture must follow
        // the new transform and not keep the old one.
        hand.object().setLocalEulerAngles({0, 0, 90});
        Bitmap left = world.draw();
        EXPECT_TRUE(near(at(left, 135 - 30, 240), rgbOf(ink), 40));
        EXPECT_TRUE(near(at(left, 135, 240 - 30), rgbOf(kBackground)));
    }
    {
        // A parent's scale reaches the sprite: 0.5 units at scale 3 is 72 pixels across.
        World world;
        Object& parent = world.scene().create("parent");
        parent.setLocalScale({3, 3, 1});
        world.sprite("child", "square", {}, {0.5f, 0.5f}, ink, 0, &parent);
        Bitmap img = world.draw();
        EXPECT_NEAR(count(img, rgbOf(ink), 0, 0, -1, -1, 40), 72 * 72, 200);
        // The parent is switched off, not the child, so this checks that hiding passes down to
        // children. All 129600 pixels must be background again.
        parent.setActive(false);
        EXPECT_EQ(count(world.draw(), rgbOf(kBackground)), 270 * 480);
    }
}

TEST(WorldDraw, NegativeScaleMirrorsTheSprite) {
    // The big dot of this icon sits lower left; mirrored in x it sits lower right.
    struct Case {
        Vec3 scale;
        bool right, low;
    };
    // Each axis flips on its own: x decides left or right, y decides high or low, and both
    // together move the dot to the upper right.
    const Case cases[] = {{{1, 1, 1}, false, true},
                          {{-1, 1, 1}, true, true},
                          {{1, -1, 1}, false, false},
                          {{-1, -1, 1}, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.scale.x) + "," + std::to_string(c.scale.y));
        World world;
        world.sprite("s", "icon_big_bullet", {}, {4, 4}, Color::white())
            .object()
            .setLocalScale(c.scale);
        Bitmap img = world.draw();
        const Rgb bg = rgbOf(kBackground);
        // Ink is whatever is not background: the area of a half less its background pixels. Only
        // which half holds more is compared, so the icon may be redrawn as long as its weight
        // stays lower left.
        int left = 135 * 480 - count(img, bg, 0, 0, 135, 480, 2),
            right = 135 * 480 - count(img, bg, 135, 0, 270, 480, 2);
        int top = 270 * 240 - count(img, bg, 0, 0, 270, 240, 2),
            bottom = 270 * 240 - count(img, bg, 0, 240, 270, 480, 2);
        EXPECT_EQ(right > left, c.right);
        EXPECT_EQ(bottom > top, c.low);
    }
}

TEST(WorldDraw, PivotMovesTheSpriteAroundItsObject) {
    // Pivot (0.5, 0): the object's point is the sprite's bottom middle.
    World world;
    auto& sr = world.sprite("s", "square", {}, {1, 1}, Color::white());
    // The square now reaches from y = 240 up to 192, so 24 pixels above is its middle. Around a
    // central pivot it would also cover 10 pixels below, which must be background here.
    sr.pivot = {0.5f, 0.0f};
    Bitmap img = world.draw();
    EXPECT_TRUE(near(at(img, 135, 240 - 24), rgbOf(Color::white()), 40));
    EXPECT_TRUE(near(at(img, 135, 240 + 10), rgbOf(kBackground)));
}

TEST(WorldDraw, UnknownSpriteShowsAsMagenta) {
    World world;
    world.sprite("s", "no_such_sprite", {}, {1, 1}, Color::white());
    Bitmap img = world.draw();
    // A missing name must still leave something visible. Half of the 48 x 48 square is enough,
    // which leaves the exact outline open.
    EXPECT_GT(count(img, {255, 0, 255}, 0, 0, -1, -1, 10), 48 * 48 / 2);
}

TEST(WorldDraw, EveryNamedSpriteDrawsInsideItsSize) {
    // Serves only to read the list of names; each sprite is drawn in a World of its own so that no
    // earlier one adds ink.
    World game;
    const std::vector<std::string> names = SpriteBook::of(game.runtime).names();
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        World world;
        world.sprite("s", name, {}, {2, 2}, Color::white());
        Bitmap img = world.draw();
        // Ink is counted over the whole picture and again in the 96 x 96 box of the 2 unit sprite.
        // The two are equal only when nothing spills out of the box, and the floor of 96 * 96 / 40
        // = 230 pixels catches a sprite that draws next to nothing.
        int ink = 270 * 480 - count(img, rgbOf(kBackground), 0, 0, -1, -1, 2);
        int inside =
            96 * 96 - count(img, rgbOf(kBackground), 135 - 48, 240 - 48, 135 + 48, 240 + 48, 2);
        EXPECT_GT(ink, 96 * 96 / 40);
        EXPECT_EQ(ink, inside);
    }
}

TEST(WorldDraw, ParticlesFlyOutFadeAndRepeatExactly) {
    auto run = [](int frames) {
        World world;
        Object& o = world.scene().create("burst");
        auto& ps = o.add<ParticleSystem>();
        ps.count = 12;
        ps.startLifetime = 0.5f;
        ps.startSize = 0.4f;
        ps.shape = "star";
        world.step();
        ps.play();
        world.step(frames);
        return world.draw();
    };
    Bitmap early = run(5), again = run(5), late = run(30);
    EXPECT_GT(270 * 480 - count(early, rgbOf(kBackground), 0, 0, -1, -1, 2), 100);
    // Two worlds built and stepped alike must match byte for byte, so the spread of the particles
    // has to be repeatable from one run to the next.
    EXPECT_EQ(early.rgba, again.rgba);
    EXPECT_EQ(count(late, rgbOf(kBackground)), 270 * 480);  // its lifetime is over
}

TEST(WorldDraw, UnderReducedMotionAParticlePlayEmitsNothing) {
    World world;
    // Set before play(), since the point is that play() then starts nothing: the system does not
    // report playing, holds no particles and leaves the picture empty.
    Presentation::of(world.runtime).reducedMotion = true;
    auto& ps = world.scene().create("burst").add<ParticleSystem>();
    world.step();
    ps.play();
    world.step(3);
    std::vector<ParticleSystem::Particle> out;
    ps.particles(out);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(count(world.draw(), rgbOf(kBackground)), 270 * 480);
}

TEST(WorldDraw, EachPlayOfAParticleSystemIsItsOwn) {
    World world;
    Object& o = world.scene().create("burst");
    auto& ps = o.add<ParticleSystem>();
    world.step();
    std::vector<ParticleSystem::Particle> first, second;
    ps.play();
    world.step(3);
    ps.particles(first);
    ps.play();
    world.step(3);
    ps.particles(second);
    // 40 is the count of a system whose settings are left alone. Getting 40 again, not 80, shows
    // that the second play does not pile up on the first.
    ASSERT_EQ(first.size(), 40u);
    ASSERT_EQ(second.size(), 40u);
    // Both lists are read three frames after their play(), so a difference comes from the new
    // burst and not from its age.
    EXPECT_NE(first[0].offset.x, second[0].offset.x);
    for (const auto& p : first) EXPECT_LT(p.color.a, 1.0f);  // fading from the first frame on
}

TEST(WorldDraw, CameraRendersIntoItsTargetAlone) {
    World world;
    world.sprite("s", "square", {}, {1, 1}, Color::hex(0x00ff00));
    Object& label = world.ui("label", {0, 0, 1080, 1920});
    label.add<Image>().sprite = "";  // covers the canvas: not part of a camera picture
    // The target is 213 x 378, so its middle is (106, 189). A unit is 37.8 pixels there, and the
    // square ends about 19 pixels from the middle, far from (5, 5).
    RenderTarget target(213, 378);
    world.camera->targetTexture = &target;
    ASSERT_TRUE(world.camera->render());
    Bitmap img = target.readPixels();
    EXPECT_TRUE(near(at(img, 106, 189), {0, 255, 0}));
    EXPECT_TRUE(near(at(img, 5, 5), rgbOf(kBackground)));
    // The camera holds a bare pointer, and target is destroyed before world because it was
    // declared later. Clearing it keeps the camera from pointing at a dead target, and render()
    // without a target must return false.
    world.camera->targetTexture = nullptr;
    EXPECT_FALSE(world.camera->render());
}

}  // namespace
