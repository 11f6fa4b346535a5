// On a screen taller than 9:16 the field keeps its place and scale, while the interface takes
// the whole height: what is anchored to the top or the bottom stands at the screen's edges, and
// a tap there still reaches it. A landscape screen keeps the reference layout, with bars.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/ViewMapping.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTree.h"
#include "gameplay/GameArt.h"
#include "screens/GameplayUI.h"
#include "tests/testkit/GameRun.h"
#include "tests/testkit/MenuRun.h"

namespace {

struct Shape {
    int w, h;
    float canvasHeight;  ///< the canvas's height in canvas units on that screen
};

// The reference, tall phones (9:19.5, 9:19.5 at a third of the pixels, 9:20), a screen taller
// than a canvas may grow (bars above and below), landscape (bars beside).
const Shape kShapes[] = {{540, 960, 1920.0f},  {1080, 2340, 2340.0f}, {360, 780, 2340.0f},
                         {720, 1600, 2400.0f}, {400, 1200, 2640.0f},  {1280, 720, 1920.0f},
                         {1920, 1080, 1920.0f}};

std::string nameOf(const Shape& s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }

engine::Rect rectOf(engine::Object& o) { return o.get<engine::RectTransform>()->rect(); }

// The output pixel at the centre of a canvas rectangle, and back through the pointer's mapping.
engine::Vec2 tapPoint(const engine::ViewMapping& map, const engine::Rect& r) {
    const engine::Rect px = map.canvasRectToPixels(engine::UiTree::kDefaultReference, r);
    return map.pixelToCanvas(engine::UiTree::kDefaultReference,
                             {px.x + px.w * 0.5f, px.y + px.h * 0.5f});
}

TEST(TallScreen, PlayScreenButtonsAndLabelsStandAtTheEdgesAroundTheSameField) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(nameOf(shape));
        GameRun run;
        run.load();
        run.step();
        const auto map = engine::ViewMapping::letterbox(static_cast<float>(shape.w),
                                                        static_cast<float>(shape.h));
        engine::Screen::of(run.rt).setPixels({map.outputWidth, map.outputHeight});
        const float height = shape.canvasHeight;
        EXPECT_NEAR(map.canvasSize(engine::UiTree::kDefaultReference).y, height, 0.5f);

        // The field: the camera's view keeps 9:16 and the width's scale.
        const auto& camera = *engine::Camera::main(run.rt.scene());
        const float width = std::min(map.view.w, map.view.h * 9.0f / 16.0f);
        EXPECT_NEAR(map.view.w / map.view.h, 9.0f / 16.0f, 0.01f);
        EXPECT_NEAR(map.pixelsPerUnit(camera), width * 16.0f / 9.0f / (2 * camera.orthographicSize),
                    0.01f);
        // The interface at the field's scale, over the whole height the canvas takes.
        const float scale = map.canvasScale(engine::UiTree::kDefaultReference);
        EXPECT_NEAR(scale, map.view.w / 1080.0f, 1e-3f);  // the view rounds to whole pixels
        EXPECT_NEAR(map.screen.h, std::min(static_cast<float>(shape.h), height * scale), 1.0f);

        GameplayUI& ui = run.ui();
        const engine::Rect shoot = rectOf(ui.btnShoot->object());
        const engine::Rect level = rectOf(ui.txtLevel->object());
        const engine::Rect back = rectOf(ui.btnBack->object());
        EXPECT_NEAR(shoot.y, 40.0f, 0.5f) << "the shoot button stands at the bottom";
        const float levelFromTop = GameArt::kTopBandHeight * 0.5f - level.h * 0.5f;
        EXPECT_NEAR(height - (level.y + level.h), levelFromTop, 0.5f) << "the level at the top";
        EXPECT_NEAR(height - (back.y + back.h), levelFromTop + 10.0f, 0.5f)
            << "back and the level stand in one band at the top";
        // On screen: at the bottom and top edges of the screen, outside the field when tall.
        const engine::Rect shootPx =
            map.canvasRectToPixels(engine::UiTree::kDefaultReference, shoot);
        EXPECT_NEAR(shootPx.y + shootPx.h, map.screen.y + map.screen.h - 40.0f * scale, 1.0f);
        const engine::Rect levelPx =
            map.canvasRectToPixels(engine::UiTree::kDefaultReference, level);
        EXPECT_NEAR(levelPx.y - map.screen.y, levelFromTop * scale, 1.0f);

        // A finger on them reaches them.
        for (engine::Button* b : {ui.btnShoot.get(), ui.btnBack.get()}) {
            const engine::Vec2 at = tapPoint(map, rectOf(b->object()));
            engine::Object* hit = engine::UiSystem::hitTest(run.rt.scene(), at);
            ASSERT_NE(hit, nullptr) << b->object().name();
            EXPECT_EQ(hit->getInParent<engine::Button>(), b);
        }
        EXPECT_TRUE(run.press(*ui.btnShoot)) << "pressed through the hit test on this screen";
    }
}

TEST(TallScreen, MenuAndItsPanelsTakeTheWholeHeight) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(nameOf(shape));
        MenuRun run(40);
        run.start();
        engine::Screen::of(run.rt).setPixels(
            {static_cast<float>(shape.w), static_cast<float>(shape.h)});
        const float height = shape.canvasHeight;
        const float middle = height * 0.5f;
        const engine::Rect title = rectOf(*run.rt.scene().findObject("txtTitle", true));
        EXPECT_NEAR(title.center().y, middle + 530.0f, 0.5f) << "the title under the menu's clock";
        EXPECT_NEAR(rectOf(run.button("btnLevelMode").object()).center().y, middle + 90.0f, 0.5f);
        EXPECT_NEAR(rectOf(run.button("btnSetting").object()).center().y, 260.0f, 0.5f);
        for (const char* panel :
             {"levelScrollView", "settingUI", "leaderboardUI", "achievementUI"}) {
            SCOPED_TRACE(panel);
            engine::Object* o = run.rt.scene().findObject(panel, true);
            ASSERT_NE(o, nullptr);
            const engine::Rect r = rectOf(*o);
            EXPECT_NEAR(r.y, 0.0f, 0.5f);
            EXPECT_NEAR(r.y + r.h, height - 200.0f, 0.5f) << "up to the star counter";
        }
        // The level grid is pressable on this screen: its close button at the panel's bottom.
        ASSERT_TRUE(run.press(run.button("btnLevelMode")));
        run.step();
        engine::Button& close = run.button("btnExitLevelChooser");
        EXPECT_NEAR(rectOf(close.object()).center().y, 110.0f, 0.5f);
        EXPECT_TRUE(run.press(close));
    }
}

}  // namespace
