// A screen with a notch or rounded corners: what the interface anchors to the screen's edges
// keeps clear of the insets the platform names, and a tap on it still reaches it; without
// insets nothing moves.

#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiSystem.h"
#include "screens/GameplayUI.h"
#include "tests/testkit/GameRun.h"
#include "tests/testkit/MenuRun.h"

namespace {

engine::Rect rectOf(engine::Object& o) { return o.get<engine::RectTransform>()->rect(); }

TEST(SafeArea, TheInsetsTheCanvasGetsCountOnlyPastTheBarsAroundIt) {
    struct Case {
        const char* what;
        engine::Vec2 pixels;
        engine::Screen::Insets insets;
        engine::Vec2 size;  ///< the canvas, as canvasSize gives it on that screen
        engine::Rect expected;
    };
    // Rect y counts up from the bottom edge, so the bottom inset raises y and both vertical insets
    // shorten h. On the phone, 102 px become 94.2 canvas units of y, and 141 + 102 = 243 px take
    // 224.3 off 2337.2, leaving 2112.9. In landscape the canvas is only 1170 * 1080 / 1920 = 658
    // px wide, so each side bar is 937 px and swallows the 141 px inset. With zero pixels there is
    // no scale to convert by, and the insets must change nothing.
    const Case cases[] = {
        {"no insets", {1170, 2532}, {}, {1080, 2337.2f}, {0, 0, 1080, 2337.2f}},
        {"a tall phone's notch and home bar (canvas units: pixels / 1170 * 1080)",
         {1170, 2532},
         {141, 0, 102, 0},
         {1080, 2337.2f},
         {0, 102 * 1080 / 1170.0f, 1080, 2337.2f - 243 * 1080 / 1170.0f}},
        {"landscape: the bars beside the canvas take the side insets",
         {2532, 1170},
         {0, 141, 63, 141},
         {1080, 1920},
         {0, 63 * 1920 / 1170.0f, 1080, 1920 - 63 * 1920 / 1170.0f}},
        {"no screen yet", {0, 0}, {141, 0, 102, 0}, {1080, 1920}, {0, 0, 1080, 1920}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Screen screen;
        screen.setPixels(c.pixels);
        screen.setInsets(c.insets);
        const engine::Rect r = screen.safeArea(c.size);
        EXPECT_NEAR(r.x, c.expected.x, 0.1f);
        EXPECT_NEAR(r.y, c.expected.y, 0.1f);
        EXPECT_NEAR(r.w, c.expected.w, 0.1f);
        EXPECT_NEAR(r.h, c.expected.h, 0.1f);
    }
}

TEST(SafeArea, ThePlayScreensButtonsStandClearOfANotchAndAHomeBar) {
    GameRun run;
    run.load();
    run.step();
    engine::Screen& screen = engine::Screen::of(run.rt);
    screen.setPixels({1170, 2532});
    GameplayUI& ui = run.ui();
    // Both rectangles are taken at the final pixel size but before the insets are set, so the
    // differences below come from the insets alone.
    const engine::Rect shoot = rectOf(ui.btnShoot->object());
    const engine::Rect back = rectOf(ui.btnBack->object());

    screen.setInsets({141, 0, 102, 0});
    const float k = 1080 / 1170.0f;  // canvas units per pixel
    EXPECT_NEAR(rectOf(ui.btnShoot->object()).y, shoot.y + 102 * k, 0.5f);
    // The back button hangs from the top, so its inset lowers it by 130.2 units, while the shoot
    // button rises by 94.2.
    EXPECT_NEAR(rectOf(ui.btnBack->object()).y, back.y - 141 * k, 0.5f);
    for (engine::Button* b : {ui.btnShoot.get(), ui.btnBack.get()}) {
        // The hit may be a child of the button, so the enclosing Button is what gets compared.
        engine::Object* hit =
            engine::UiSystem::hitTest(run.rt.scene(), rectOf(b->object()).center());
        ASSERT_NE(hit, nullptr) << b->object().name();
        EXPECT_EQ(hit->getInParent<engine::Button>(), b);
    }
}

}  // namespace
