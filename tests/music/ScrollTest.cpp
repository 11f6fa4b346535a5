// The auto-scrolling panel: 0.08 a frame, turning at 950 and 150, the first frame always right.

#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "music/scroll.h"

namespace {

// Runs a UI element with a scroll component through whole runtime frames and checks how far its x
// moves on each one. The rig owns the runtime and places the element at a chosen x under a canvas;
// its step advances one frame and returns the new x. Frame times alternate between 1/144 and 1/30
// of a second, so a movement scaled by time would miss the expected step.
struct ScrollRig {
    explicit ScrollRig(float startX) {
        engine::Object& canvas = rt.scene().create("Canvas");
        canvas.add<engine::Canvas>();
        canvas.add<engine::RectTransform>().set({0, 0}, {1, 1}, {0, 0}, {0, 0});
        element = &rt.scene().create("band", &canvas);
        element->add<engine::RectTransform>().set({0, 0}, {0, 0}, {startX, 300.0f}, {200, 50});
        element->add<scroll>();
    }
    float step() {
        // Any frame time: the step is per frame.
        rt.step(frame++ % 2 ? 1.0f / 30 : 1.0f / 144);
        return element->position().x;
    }
    engine::Runtime rt;
    engine::Object* element = nullptr;
    int frame = 0;
};

TEST(Scroll, FromTheMiddleRightToNineFiftyThenLeftToOneFiftyAndBack) {
    ScrollRig rig(500.0f);
    float x = rig.element->position().x;
    int frames = 0;
    while (x < 950.0f) {
        const float next = rig.step();
        ASSERT_NEAR(next - x, 0.08f, 1e-3f);
        x = next;
        ASSERT_LT(++frames, 6000);
    }
    // 450 / 0.08 is 5625 frames; the slack of two absorbs the float rounding that builds up over
    // so many additions.
    EXPECT_NEAR(frames, 450.0f / 0.08f, 2.0f);
    frames = 0;
    while (x > 150.0f) {
        const float next = rig.step();
        ASSERT_NEAR(next - x, -0.08f, 1e-3f);
        x = next;
        ASSERT_LT(++frames, 11000);
    }
    EXPECT_NEAR(frames, 800.0f / 0.08f, 3.0f);  // a full sweep: 10,000 frames
    // The loop left x at or below 150, and the turn takes effect on the very next frame.
    EXPECT_NEAR(rig.step() - x, 0.08f, 1e-3f);
    EXPECT_FLOAT_EQ(rig.element->position().y, 300.0f);
}

TEST(Scroll, BeyondTheRightTurnTheFirstFrameStillGoesRight) {
    for (float start : {1000.0f, 950.0f}) {
        ScrollRig rig(start);
        const float first = rig.step();
        EXPECT_NEAR(first - start, 0.08f, 1e-3f) << start;
        EXPECT_NEAR(rig.step() - first, -0.08f, 1e-3f) << start;
    }
    ScrollRig below(20.0f);
    float x = 20.0f;
    // From 20, a hundred frames reach about 28, still short of 150, so the movement stays to the
    // right throughout.
    for (int i = 0; i < 100; ++i) {
        const float next = below.step();
        EXPECT_NEAR(next - x, 0.08f, 1e-3f);
        x = next;
    }
}

}  // namespace
