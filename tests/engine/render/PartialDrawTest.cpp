// A frame drawn over the one before it, only where its drawing changed, gives the very pixels
// of drawing it whole.

#include <gtest/gtest.h>

#include <functional>

#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/testkit/RenderTestSupport.h"

namespace {

using namespace rendertest;

// Keeps one render target through a change of the scene, redraws on it just the rectangle the
// renderer reports as changed, and compares it with a new target drawn whole. The digests taken
// before and after the change are what that rectangle comes from, so the order is digest, draw,
// change, step, digest, ask, draw. The size is a quarter of the 1080x1920 canvas each way.
constexpr int kW = 270, kH = 480;

// A null `part` draws everything. The limit is lifted again afterwards so that it does not carry
// over to the renderer's next frame.
void drawInto(RenderTarget& target, World& world, const Rect* part) {
    Renderer& r = target.renderer();
    const ViewMapping map = Renderer::mappingFor(world.scene(), kW, kH);
    r.limitTo(part);
    r.drawFrame(world.scene(), map, 0.0);
    r.limitTo(nullptr);
}

TEST(PartialDraw, TheChangedPartDrawnOverTheLastFrameEqualsTheWholeFrame) {
    struct Case {
        const char* what;
        std::function<void(World&)> change;
        // A quarter of 270x480 is 32400 pixels. The label's rectangle, 200 canvas units high, is
        // 50 pixels by 270, or 13500, and so counts as small.
        bool small;  // the part drawn again is under a quarter of the output
    };
    const Case cases[] = {
        {"a sprite moves",
         [](World& w) {
             // The part must span the old place as well as the new one, or the old circle would
             // stay in the picture.
             w.scene().findObject("a")->setPosition({1.0f, 1.0f, 0});
         },
         true},
        {"a sprite turns",
         [](World& w) {
             w.scene().findObject("b")->setLocalEulerAngles({0, 0, 30.0f});
         },
         true},
        {"a sprite under another changes colour",
         [](World& w) {
             // The square of order 1 overlaps this circle, so redrawing the part has to draw the
             // square again on top.
             w.scene().findObject("under")->get<SpriteRenderer>()->color = Color::hex(0x20c020);
         },
         true},
        {"a sprite is hidden", [](World& w) { w.scene().findObject("a")->setActive(false); },
         false},  // one call fewer: the whole frame
        {"a label's text changes",
         [](World& w) { w.scene().findObject("label")->get<Text>()->text = "Score 12"; },
         true},  // a band as wide as the output
        {"an image's colour changes",
         [](World& w) { w.scene().findObject("card")->get<Image>()->color = Color::hex(0xc02020); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        world.sprite("a", "circle", {-1.0f, -2.0f, 0}, {1.0f, 1.0f}, Color::hex(0xffd23f));
        world.sprite("b", "square", {1.0f, -2.5f, 0}, {1.2f, 0.4f}, Color::hex(0xe0e0ff));
        world.sprite("under", "circle", {0.0f, 2.5f, 0}, {1.0f, 1.0f}, Color::hex(0xc02020));
        world.sprite("over", "square", {0.3f, 2.5f, 0}, {0.8f, 0.8f}, Color::hex(0x2020c0), 1);
        world.ui("card", {700, 100, 300, 200}).add<Image>().color = Color::hex(0x2040ff);
        auto& label = world.ui("label", {0, 1500, 1080, 200}).add<Text>();
        label.text = "Score 7";
        world.step();

        RenderTarget partial(kW, kH);
        ASSERT_TRUE(partial.valid()) << partial.error();
        const ViewMapping map = Renderer::mappingFor(world.scene(), kW, kH);
        partial.renderer().digest(world.scene(), map, 0.0);
        drawInto(partial, world, nullptr);
        Rect part;
        partial.renderer().digest(world.scene(), map, 0.0);
        EXPECT_FALSE(partial.renderer().changedSince(part));  // nothing changed yet

        c.change(world);
        world.step();
        partial.renderer().digest(world.scene(), map, 0.0);
        ASSERT_TRUE(partial.renderer().changedSince(part));
        // Equal pixels alone would also come from redrawing everything; this checks that the part
        // really is small where it should be.
        EXPECT_EQ(part.w * part.h < kW * kH / 4.0f, c.small) << part.w << "x" << part.h;
        drawInto(partial, world, &part);

        // This target never held the earlier picture, so anything left over on the partial one
        // shows up as a difference.
        RenderTarget whole(kW, kH);
        drawInto(whole, world, nullptr);
        const Bitmap a = partial.readPixels(), b = whole.readPixels();
        ASSERT_EQ(a.rgba.size(), b.rgba.size());
        size_t differing = 0;
        // Compares single channel bytes with no tolerance, so even a soft edge blended twice would
        // be counted.
        for (size_t i = 0; i < a.rgba.size(); ++i) differing += a.rgba[i] != b.rgba[i];
        EXPECT_EQ(differing, 0u);
    }
}

}  // namespace
