// Canvases drawn offscreen: scaling to the view, labels, clipping, group alpha, outlines,
// shadows, presses.

#include <gtest/gtest.h>

#include "engine/core/Presentation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "tests/testkit/RenderTestSupport.h"

namespace {

using namespace rendertest;

// Draws small canvases over a black background and judges them by counting or sampling pixels.
// Canvas units run 1080x1920 with y up, while pictures have y down; draw() without a size gives
// 270x480, so a canvas point lands on pixel (x / 4, 480 - y / 4). Counts are often taken twice,
// inside the expected area and over the whole picture, so that a spill shows as well as a gap.
// Presses go through a UiSystem in canvas units, and their look wears off as the world is stepped.
const Rgb kBlack{0, 0, 0};
const Rgb kWhite{255, 255, 255};

// A world whose background is black, for measuring blends.
struct Dark : World {
    // Over black, white drawn at some opacity leaves that share of 255 in the pixel, so blends can
    // be read straight off a channel.
    Dark() { camera->backgroundColor = Color::black(); }
    // With a parent, the rectangle is measured from the parent's lower left corner: x 40 inside a
    // box at x 400 starts at canvas x 440, pixel 110.
    Image& box(const std::string& name, Rect r, Color c, Object* parent = nullptr) {
        auto& img = ui(name, r, parent).add<Image>();
        img.sprite = "";
        img.color = c;
        return img;
    }
};

// Ink: pixels that are not the black background.
int inkIn(const Bitmap& b, int x0, int y0, int x1, int y1) {
    // The upper bounds are exclusive and must be real coordinates, as the area is computed from
    // them. The 8 lets almost black pixels pass as background.
    return (x1 - x0) * (y1 - y0) - count(b, kBlack, x0, y0, x1, y1, 8);
}

TEST(UiDraw, CanvasUnitsScaleToTheView) {
    // Canvas (540..810, 960..1440) is a quarter of the width across, y up.
    struct Case {
        int w, h;
        int x0, y0, x1, y1;  // expected pixels
    };
    // In the first case x runs from 540 / 4 = 135 to 810 / 4 = 202.5, and y from 480 - 1440 / 4 =
    // 120 to 480 - 960 / 4 = 240. In the square view the canvas is 270 wide and centred, which
    // leaves (480 - 270) / 2 = 105 pixels at the left.
    const Case cases[] = {
        {270, 480, 135, 120, 202, 240},
        {540, 960, 270, 240, 405, 480},
        {480, 480, 105 + 135, 120, 105 + 202, 240},  // letterboxed: the canvas is the view
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Dark world;
        world.box("box", {540, 960, 270, 480}, Color::white());
        Bitmap img = world.draw(c.w, c.h);
        int area = (c.x1 - c.x0) * (c.y1 - c.y0);
        // The box may end half way through a pixel column, as at 202.5, so a twentieth of the area
        // is allowed either way.
        EXPECT_NEAR(count(img, kWhite, c.x0, c.y0, c.x1, c.y1), area, area / 20);
        EXPECT_NEAR(count(img, kWhite), area, area / 20);
    }
}

TEST(UiDraw, AnchorsStretchWithTheirParent) {
    Dark world;
    Object& panel = world.ui("panel", {0, 0, 1080, 960});
    auto& rt = world.scene().create("fill", &panel).add<RectTransform>();
    // The anchors are fractions of the parent: x from 0.5 to 1 of 1080 gives 540..1080, pixels
    // 135..270, and the full height of 960 gives rows 240..480. These edges fall on whole pixels,
    // so the counts below are exact.
    rt.set({0.5f, 0}, {1, 1}, {0, 0}, {0, 0});  // the right half of the panel
    auto& img = rt.object().add<Image>();
    img.sprite = "";
    Bitmap b = world.draw();
    EXPECT_EQ(count(b, kWhite, 135, 240, 270, 480), 135 * 240);
    EXPECT_EQ(count(b, kWhite), 135 * 240);
}

TEST(UiDraw, TextIsDrawnInsideItsRectangleByAlignment) {
    struct Case {
        TextAlign align;
        bool left, top;
    };
    const Case cases[] = {{TextAlign::UpperLeft, true, true},
                          {TextAlign::LowerRight, false, false},
                          {TextAlign::UpperRight, false, true},
                          {TextAlign::LowerLeft, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.align));
        Dark world;
        auto& t = world.ui("label", {0, 960, 1080, 960}).add<Text>();  // the upper half
        t.text = "Wave";
        t.fontSize = 100;
        t.alignment = c.align;
        Bitmap b = world.draw();
        EXPECT_EQ(inkIn(b, 0, 240, 270, 480), 0);  // nothing below the rectangle
        int leftInk = inkIn(b, 0, 0, 135, 240), rightInk = inkIn(b, 135, 0, 270, 240);
        int topInk = inkIn(b, 0, 0, 270, 120), bottomInk = inkIn(b, 0, 120, 270, 240);
        // Without this, a label that draws nothing would pass the lower right case, where both
        // comparisons below expect false.
        EXPECT_GT(leftInk + rightInk, 100);
        EXPECT_EQ(leftInk > rightInk, c.left);
        EXPECT_EQ(topInk > bottomInk, c.top);
    }
}

TEST(UiDraw, TextTakesItsColourAndWrapsToItsWidth) {
    Dark world;
    auto& t = world.ui("label", {0, 0, 540, 1920}).add<Text>();  // the left half
    t.text = "one two three four five six";
    t.fontSize = 90;
    t.color = Color::hex(0x00ff00);
    Bitmap b = world.draw();
    EXPECT_EQ(inkIn(b, 135, 0, 270, 480), 0);  // wrapped, not spilled right
    // Glyph edges blend into the black, so only pixels close to full green are counted, and a
    // modest number is enough.
    EXPECT_GT(count(b, {0, 255, 0}, 0, 0, 135, 480, 8), 50);
    EXPECT_EQ(count(b, kWhite, 0, 0, 270, 480, 60), 0);
}

TEST(UiDraw, ThePlayersTextScaleEnlargesLabelsThatStillShrinkToFit) {
    // A short word grows by the scale; a long line in a narrow box stays inside it.
    auto inkOf = [](float scale, const char* text, Rect box) {
        Dark world;
        Presentation::of(world.runtime).textScale = scale;
        auto& t = world.ui("label", box).add<Text>();
        t.text = text;
        t.fontSize = 60;
        // Without wrapping the text cannot escape to a second line, so a label too wide for its
        // box has to get smaller.
        t.wrap = false;
        Bitmap b = world.draw();
        return std::make_pair(inkIn(b, 0, 0, 270, 480), b);
    };
    const Rect wide{0, 960, 1080, 400};
    const int plain = inkOf(1.0f, "Big", wide).first;
    const int larger = inkOf(1.5f, "Big", wide).first;
    // At 1.5 the ink should grow about 2.25 times; asking for more than 1.5 times leaves room for
    // rounding of glyphs.
    EXPECT_GT(larger, plain * 3 / 2) << "ink grows with the square of the scale";
    const Rect narrow{0, 960, 540, 200};
    auto [ink, b] = inkOf(2.0f, "A longer label", narrow);
    EXPECT_GT(ink, 50);
    // The box ends at 540 / 4 = 135; starting at 137 leaves two columns for soft glyph edges.
    EXPECT_EQ(inkIn(b, 137, 0, 270, 480), 0) << "it shrinks to its box";
}

TEST(UiDraw, ScrollViewClipsItsContent) {
    Dark world;
    Object& view = world.ui("scroll", {240, 800, 600, 400});
    auto& scroll = view.add<ScrollRect>();
    // Placed from the view's corner, the content covers canvas x -1760..3240 and y -1200..3800, so
    // unclipped it would turn the whole picture white.
    Object& content = world.ui("content", {-2000, -2000, 5000, 5000}, &view);
    scroll.content = &content;
    auto& img = content.add<Image>();
    img.sprite = "";
    img.color = Color::white();
    Bitmap b = world.draw();
    // (240..840, 800..1200) in canvas units: pixels (60..210, 180..280).
    EXPECT_EQ(count(b, kWhite, 60, 180, 210, 280), 150 * 100);
    EXPECT_EQ(count(b, kWhite), 150 * 100);
}

TEST(UiDraw, CanvasGroupAlphaMultipliesDownTheTree) {
    struct Case {
        float outer, inner;
        int expected;
    };
    // Both alphas multiply: 0.5 x 0.5 of 255 is 63.75, expected as 64, with a tolerance of 2 for
    // rounding at each level.
    const Case cases[] = {{1.0f, 1.0f, 255}, {0.5f, 1.0f, 128}, {0.5f, 0.5f, 64}, {0.0f, 1.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.outer) + " x " + std::to_string(c.inner));
        Dark world;
        Object& outer = world.ui("outer", {0, 0, 1080, 1920});
        outer.add<CanvasGroup>().alpha = c.outer;
        Object& inner = world.ui("inner", {0, 0, 1080, 1920}, &outer);
        inner.add<CanvasGroup>().alpha = c.inner;
        world.box("box", {0, 0, 1080, 1920}, Color::white(), &inner);
        Bitmap b = world.draw();
        EXPECT_NEAR(at(b, 100, 100).r, c.expected, 2);
    }
}

TEST(UiDraw, OutlineDrawsBehindInItsColour) {
    Dark world;
    Image& img = world.box("box", {400, 800, 280, 320}, Color::white());
    auto& outline = img.object().add<Outline>();
    outline.effectColor = Color::hex(0xff0000);
    // 16 canvas units are 4 pixels. The signs point to one corner, yet the samples expect colour
    // on the left, above and below alike.
    outline.effectDistance = {16, -16};
    Bitmap b = world.draw();
    // The box is pixels (100..170, 200..280); its outline shows 4 pixels around it.
    EXPECT_TRUE(near(at(b, 135, 240), kWhite));
    EXPECT_TRUE(near(at(b, 98, 240), {255, 0, 0}));
    EXPECT_TRUE(near(at(b, 135, 198), {255, 0, 0}));
    EXPECT_TRUE(near(at(b, 135, 282), {255, 0, 0}));
    // Eight pixels left of the box, beyond the 4 of the outline.
    EXPECT_TRUE(near(at(b, 92, 240), kBlack));
}

TEST(UiDraw, ButtonLooksPressedForAMomentAfterAClick) {
    Dark world;
    Image& img = world.box("button", {0, 0, 1080, 1920}, Color::white());
    img.object().add<Button>();
    world.step();
    EXPECT_EQ(at(world.draw(), 10, 10).r, 255);
    UiSystem ui;
    ui.pointerDown(world.scene(), {500, 500});
    EXPECT_LT(at(world.draw(), 10, 10).r, 220);  // held
    ui.pointerUp(world.scene(), {500, 500});
    // No step lies between the release and this draw, so no game time has passed and the pressed
    // look must still be there.
    EXPECT_LT(at(world.draw(), 10, 10).r, 220);  // just pressed
    world.step(10);                              // 0.2 s later
    EXPECT_EQ(at(world.draw(), 10, 10).r, 255);
}

TEST(UiDraw, AShadowFallsBelowAndAPressedButtonSinksOntoIt) {
    Dark world;
    // The button is pixels (100..170, 200..280), its caption (110..160, 210..230) white on red;
    // the shadow falls 10 pixels below, in blue.
    Image& face = world.box("button", {400, 800, 280, 320}, Color::hex(0xff0000));
    face.object().add<Button>();
    auto& shadow = face.object().add<Shadow>();
    shadow.color = Color::hex(0x0000ff);
    shadow.distance = {0, -40};
    // A hard edge keeps the sample at row 286 plain blue; the shadow covers rows 210..290 and the
    // face hides it down to 280.
    shadow.softness = 0;
    world.box("caption", {40, 200, 200, 80}, Color::white(), &face.object());
    world.step();
    Bitmap up = world.draw();
    EXPECT_TRUE(near(at(up, 135, 202), {255, 0, 0}));
    EXPECT_TRUE(near(at(up, 135, 286), {0, 0, 255}));
    EXPECT_TRUE(near(at(up, 135, 212), kWhite));
    // Held: face and caption 2/3 of the way down (about 7 pixels), the shadow up to a third.
    UiSystem ui;
    // The centre of the button in canvas units: x 400..680 and y 800..1120.
    ui.pointerDown(world.scene(), {540, 960});
    Bitmap down = world.draw();
    // The face now starts near row 207, so row 202, red before, is bare background.
    EXPECT_TRUE(near(at(down, 135, 202), kBlack));
    EXPECT_GT(at(down, 135, 284).r, 150) << "the face reaches down over its shadow";
    // The caption's top moved from row 210 to about 217, so row 212 shows the face, darkened from
    // 255 to 199 by the press.
    EXPECT_TRUE(near(at(down, 135, 212), {199, 0, 0}, 8)) << "the caption sank with it";
    // Inside the sunken caption, still white: the press darkens the face but not its child.
    EXPECT_TRUE(near(at(down, 135, 219), kWhite));
    ui.pointerUp(world.scene(), {540, 960});
    world.step(10);  // 0.2 s later: up again
    EXPECT_TRUE(near(at(world.draw(), 135, 286), {0, 0, 255}));
}

TEST(UiDraw, HiddenObjectsAndDisabledImagesDrawNothing) {
    Dark world;
    // One box is switched off through its object and the other through its image alone; both ways
    // must leave all 129600 pixels black.
    world.box("hidden", {0, 0, 1080, 1920}, Color::white()).object().setActive(false);
    world.box("off", {0, 0, 1080, 1920}, Color::white()).setEnabled(false);
    EXPECT_EQ(count(world.draw(), kBlack), 270 * 480);
}

TEST(UiDraw, CanvasesDrawBySortingOrder) {
    Dark world;
    Object& top = world.scene().create("Top");
    top.add<Canvas>().sortingOrder = 5;
    Object& a = world.scene().create("a", &top);
    a.add<RectTransform>().set({0, 0}, {1, 1}, {}, {});
    a.add<Image>().sprite = "";
    a.get<Image>()->color = Color::hex(0x00ff00);
    // Created after the green image, so drawing in order of creation would put red on top; the
    // sorting order has to decide.
    world.box("under", {0, 0, 1080, 1920}, Color::hex(0xff0000));  // on the default canvas, order 0
    EXPECT_TRUE(near(at(world.draw(), 50, 50), {0, 255, 0}));
}

}  // namespace
