// The play scene as built: view, grid points, walls, templates, palette and screen widgets.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <tuple>

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/GameArt.h"
#include "scenes/GameField.h"
#include "tests/testkit/GameRun.h"

namespace {

// Undoes the sRGB gamma of one colour component in the range 0 to 1, giving linear light. Very
// dark values follow a straight line, the rest a power curve: 0 stays 0, 1 stays 1, and 0.5 comes
// out near 0.214. Averaging the raw components instead would make mid tones count as far too
// bright.
float channel(float c) {
    return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// Relative luminance of the colour. The three weights add up to 1, so black gives 0 and white
// gives 1, which is what the contrast formula in the palette test relies on. Alpha plays no part.
float luminance(engine::Color c) {
    return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
}

engine::Rect worldRectOfCanvas(const engine::Rect& r) {
    // Canvas units to world units of the view (both y up, the view centred on the origin).
    const float k = GameArt::kViewHeight / GameArt::kCanvasHeight;
    // Only the position is shifted, while the size is just scaled. The canvas corner (0, 0) lands
    // on the lower left corner of the view, so the returned x and y are the left and bottom edges
    // in world units.
    return {r.x * k - GameArt::kViewRight, r.y * k + GameArt::kViewBottom, r.w * k, r.h * k};
}

}  // namespace

// Maps two opposite corners of the view through the camera. If they land on (0, 0) and (1, 1),
// both the size and the centre of the projection are right, since an error in either would move at
// least one corner.
TEST(FieldLayout, ViewIsOrthographicSizeFiveCentredOnTheOrigin) {
    GameRun run;
    run.load();
    engine::Camera* camera = engine::Camera::main(run.rt.scene());
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->object().tag(), "MainCamera");
    engine::Vec3 low = camera->worldToViewport({-GameArt::kViewRight, GameArt::kViewBottom, 0.0f});
    engine::Vec3 high = camera->worldToViewport({GameArt::kViewRight, GameArt::kViewTop, 0.0f});
    EXPECT_NEAR(low.x, 0.0f, 1e-6f);
    EXPECT_NEAR(low.y, 0.0f, 1e-6f);
    EXPECT_NEAR(high.x, 1.0f, 1e-6f);
    EXPECT_NEAR(high.y, 1.0f, 1e-6f);
    EXPECT_NEAR(GameArt::kViewWidth, 5.625f, 1e-6f);
}

TEST(FieldLayout, GridHoldsTheLargestClocksApartInsideTheField) {
    GameRun run;
    run.load();
    GameManager& gm = run.gm();
    // The children of the manager's object serve as the grid, so their world positions are
    // collected here. A child added there for another purpose would be tested as a grid point too.
    std::vector<engine::Vec2> points;
    for (engine::Object* child : gm.object().children()) points.push_back(child->position().xy());
    ASSERT_GE(static_cast<int>(points.size()), gm.maxClockNumber);

    // A clock at the largest scale, as the template builds it.
    engine::Object& probe = run.rt.scene().instantiate(*gm.normalClockTemplate, {0, 0, 0});
    const float scale = gm.getMaxClockScale();
    probe.setLocalScale({scale, scale, 0.0f});
    auto* face = probe.get<engine::SpriteRenderer>();
    auto* collider = probe.get<engine::CircleCollider2D>();
    // The drawn face and the collider must have the same diameter, otherwise the spacing checked
    // below would hold for the collider but not for what the player sees.
    EXPECT_FLOAT_EQ(face->size.x, GameArt::kClockSize);
    EXPECT_FLOAT_EQ(collider->radius * 2.0f, GameArt::kClockSize);
    const float r = collider->worldRadius();
    EXPECT_FLOAT_EQ(r, 0.5f * GameArt::kClockSize * scale);

    GameplayUI& ui = run.ui();
    // With y pointing up, the y of a rect is its lower edge. The level text therefore bounds the
    // field from above with y alone, while the shoot button bounds it from below with y + h.
    const float topBandBottom =
        worldRectOfCanvas(ui.txtLevel->object().get<engine::RectTransform>()->rect()).y;
    const engine::Rect shoot =
        worldRectOfCanvas(ui.btnShoot->object().get<engine::RectTransform>()->rect());
    std::set<std::pair<float, float>> distinct;
    for (size_t i = 0; i < points.size(); ++i) {
        engine::Vec2 p = points[i];
        // Inserting a pair that is already in the set returns false, so a repeated grid point
        // fails here. The comparison is exact; points that are merely close are caught by the
        // distance check in the inner loop.
        EXPECT_TRUE(distinct.insert({p.x, p.y}).second);
        EXPECT_LT(std::fabs(p.x) + r, GameArt::kViewRight);
        EXPECT_GT(p.y - r, GameArt::kMissLineY);
        EXPECT_GT(p.y - r, shoot.y + shoot.h) << "clock behind the shoot button";
        EXPECT_LT(p.y + r, topBandBottom) << "clock under the top band";
        // Starting at i + 1 visits each pair once and never compares a point with itself. Two
        // circles of radius r stay clear of each other when their centres are more than 2r apart.
        for (size_t j = i + 1; j < points.size(); ++j)
            EXPECT_GT((points[j] - p).length(), 2.0f * r) << i << " and " << j << " overlap";
    }
}

TEST(FieldLayout, WallsStandAtTheEdgesAndTheBottomOneBeforeTheMissLine) {
    GameRun run;
    run.load();
    run.step();
    GameManager& gm = run.gm();
    ASSERT_TRUE(gm.walls);
    EXPECT_FALSE(gm.walls->activeSelf());
    // Collects the tags met in the loop for the comparison at the end. That comparison catches a
    // missing wall, which the loop alone would pass over, and a wall with an unexpected tag, which
    // the last branch would treat as a left wall.
    std::set<std::string> tags;
    for (engine::Object* wall : gm.walls->children()) {
        tags.insert(wall->tag());
        engine::Vec2 min, max;
        wall->get<engine::BoxCollider2D>()->worldBounds(min, max);
        if (wall->tag() == "BottomWall") {
            // One frame of travel at 30 frames per second still touches it above the miss line.
            const float bulletRadius = GameArt::kBulletSize * 0.5f;
            // A bullet just short of touching has its centre at max.y + bulletRadius. One long
            // frame later it is bulletSpeed / 30 lower, about 0.33 at a speed of 10, and must
            // still be above the miss line so that the wall gets its contact before the miss is
            // declared.
            EXPECT_GT(max.y + bulletRadius - gm.bulletSpeed / 30.0f, GameArt::kMissLineY);
        } else if (wall->tag() == "TopWall") {
            EXPECT_NEAR(min.y, GameArt::kViewTop, 0.1f);
        } else {
            // Compares the edge that faces the field: the left edge of the right wall and the
            // right edge of the left wall. The absolute value lets both be held against the same
            // positive limit.
            EXPECT_NEAR(std::fabs(wall->tag() == "RightWall" ? min.x : max.x), GameArt::kViewRight,
                        0.1f);
        }
    }
    EXPECT_EQ(tags, (std::set<std::string>{"RightWall", "LeftWall", "TopWall", "BottomWall"}));
}

TEST(FieldLayout, EachClockTemplateHasItsKindFaceRingArrowTipAndHandOrIcon) {
    GameRun run;
    run.load();
    GameManager& gm = run.gm();
    // One row per kind of clock. The template is held by pointer to the manager's own field, hence
    // the double dereference at instantiation; `other` is the sprite expected on the controller's
    // `other` object, a hand for the normal clock and an icon for the special ones.
    struct Case {
        const engine::TemplatePtr* tmpl;
        ClockType type;
        const char* other;
    };
    const Case cases[] = {
        {&gm.normalClockTemplate, ClockType::NORMAL, GameArt::kHand},
        {&gm.bigBulletClockTemplate, ClockType::BIG_BULLET, GameArt::kIconBigBullet},
        {&gm.fillGridClockTemplate, ClockType::FILL_GRID, GameArt::kIconFillGrid},
        {&gm.speedUpClockTemplate, ClockType::SPEED_UP, GameArt::kIconSpeedUp},
        {&gm.speedDownClockTemplate, ClockType::SPEED_DOWN, GameArt::kIconSpeedDown},
        {&gm.wallClockTemplate, ClockType::WALL, GameArt::kIconWall}};
    for (const Case& c : cases) {
        // The position is deliberately not the origin: BulletPosition must come out as (1, 2 +
        // kArrowLength), which a result in local coordinates would not match.
        engine::Object& clock = run.rt.scene().instantiate(**c.tmpl, {1.0f, 2.0f, 0.0f});
        auto* controller = clock.get<ClockController>();
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->clockType, c.type);
        EXPECT_EQ(clock.get<engine::SpriteRenderer>()->sprite, GameArt::kClockFace);
        EXPECT_EQ(controller->circle->get<engine::SpriteRenderer>()->sprite, GameArt::kRing);
        EXPECT_EQ(controller->arrow->get<engine::SpriteRenderer>()->sprite, GameArt::kArrow);
        EXPECT_EQ(controller->other->get<engine::SpriteRenderer>()->sprite, c.other);
        engine::Object* tip = controller->arrow->child(0);
        ASSERT_NE(tip, nullptr);
        // The tip sits at the drawn arrow's point (0.96 of the sprite's half size from its hub).
        EXPECT_NEAR(tip->localPosition().y,
                    controller->arrow->get<engine::SpriteRenderer>()->size.y * 0.5f * 0.96f, 1e-5f);
        EXPECT_EQ(controller->BulletPosition(), (engine::Vec2{1.0f, 2.0f + GameArt::kArrowLength}));
        EXPECT_EQ(controller->ShootingDirection(), (engine::Vec2{0.0f, 1.0f}));
        run.rt.scene().destroyImmediate(clock);
    }
    engine::Object& bullet = run.rt.scene().instantiate(*gm.bulletTemplate, {0, 0, 0});
    EXPECT_TRUE(bullet.get<engine::CircleCollider2D>()->mover);
}

// The ratio is 1.05 / (L + 0.05), so 7:1 allows a luminance L of at most 0.1. A lighter colour
// added to the palette fails here.
TEST(FieldLayout, PaletteColoursAreDarkAndDistinctBehindWhiteFaces) {
    const auto palette = GameField::palette();
    ASSERT_GE(palette.size(), 2u);
    std::set<std::tuple<float, float, float>> distinct;
    for (engine::Color c : palette) {
        // Contrast with white (faces, the shooting clock's ring and arrow) of at least 7:1; the
        // hand drawn in the same colour on a white face reads the same.
        EXPECT_GE((1.0f + 0.05f) / (luminance(c) + 0.05f), 7.0f);
        EXPECT_TRUE(distinct.insert({c.r, c.g, c.b}).second);
    }
}

TEST(FieldLayout, ScreenHasEveryWidgetAndButtonsWithImageAndCaption) {
    GameRun run;
    run.load();
    GameplayUI& ui = run.ui();
    // The manager and the screen refer to each other, and both directions have to be wired by the
    // scene builder.
    EXPECT_EQ(ui.gameManager.get(), &run.gm());
    EXPECT_EQ(run.gm().gameplayUI.get(), &ui);
    for (const engine::Ref<engine::Button>* b :
         {&ui.btnShoot, &ui.btnRetry, &ui.btnNext, &ui.btnRetryForStar, &ui.btnRetryLastShoot,
          &ui.btnShare, &ui.btnBack}) {
        // Stops the test on an unset reference, because the lines below dereference it.
        ASSERT_TRUE(*b);
        EXPECT_NE((*b)->object().get<engine::Image>(), nullptr);
        // A caption, or a drawn icon in its place.
        ASSERT_NE((*b)->object().findChild("Text"), nullptr);
        const engine::Object* icon = (*b)->object().findChild("Icon");
        // The "Text" child has to exist even when an icon replaces the caption; only its string
        // may then be empty.
        EXPECT_TRUE(!(*b)->object().findChild("Text")->get<engine::Text>()->text.empty() ||
                    (icon && icon->get<engine::Image>()));
    }
    for (const engine::Ref<engine::Text>* t :
         {&ui.txtGetStarTime, &ui.txtBestScore, &ui.txtScore, &ui.txtLevel, &ui.txtFinalScoreLabel,
          &ui.txtFinalScoreValue, &ui.txtLevelComplete, &ui.txtRandomText})
        EXPECT_TRUE(*t);
    EXPECT_TRUE(ui.imgStar && ui.imgCrown && ui.sharedImage && ui.shareUI && ui.gameButtons);
}
