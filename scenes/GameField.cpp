/*
 * Makes the parts of the playing field in code: templates for the clocks, the bullet and the
 * particle effects, and directly the grid points, the walls and the camera. A template only stores
 * a function that fills an object when it is built, while the grid points, walls and camera come
 * into being during the call. The templates travel from make() into a GameField, and applyTo()
 * passes them on to a GameManager together with the palette. No state is kept between calls:
 * results follow from the arguments and the GameArt constants.
 */
#include "scenes/GameField.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/MUV_Destroy.h"
#include "gameplay/BulletController.h"
#include "gameplay/ClockController.h"
#include "gameplay/GameArt.h"
#include "gameplay/GameManager.h"
#include "scenes/BulletTrail.h"

namespace {

// Sorting orders: faces under rings, rings under hands and arrows, bullets above clocks.
constexpr int kFaceOrder = 10;
constexpr int kRingOrder = 11;
constexpr int kHandOrder = 12;
// BulletTrail's copies draw at 19 by default, so this has to stay above 19 for the bullet to cover
// its own trail.
constexpr int kBulletOrder = 20;
// Lowest of the orders, so a clock that reaches a wall's strip is drawn over it.
constexpr int kWallOrder = 5;

// NORMAL leaves the switch and gets the hand, but buildClock gives normal clocks their hand itself
// and asks here only for the special types. With no default case, a compiler can warn when a new
// ClockType has no icon.
const char* iconOf(ClockType type) {
    switch (type) {
        case ClockType::BIG_BULLET:
            return GameArt::kIconBigBullet;
        case ClockType::FILL_GRID:
            return GameArt::kIconFillGrid;
        case ClockType::SPEED_UP:
            return GameArt::kIconSpeedUp;
        case ClockType::SPEED_DOWN:
            return GameArt::kIconSpeedDown;
        case ClockType::WALL:
            return GameArt::kIconWall;
        case ClockType::NORMAL:
            break;
    }
    return GameArt::kHand;
}

engine::SpriteRenderer& addSprite(engine::Object& object, const char* sprite, engine::Vec2 size,
                                  int order, engine::Vec2 pivot = {0.5f, 0.5f}) {
    auto& renderer = object.add<engine::SpriteRenderer>();
    renderer.sprite = sprite;
    renderer.size = size;
    renderer.sortingOrder = order;
    renderer.pivot = pivot;
    return renderer;
}

// Runs each time a clock template is built. The children are created first because the controller
// at the end is given pointers to them.
void buildClock(engine::Object& root, ClockType type) {
    engine::Scene& scene = root.scene();
    root.setTag("Clock");
    addSprite(root, GameArt::kClockFace, {GameArt::kClockSize, GameArt::kClockSize}, kFaceOrder);
    // Half the face's size, so the collider ends exactly where the drawn face does.
    root.add<engine::CircleCollider2D>().radius = GameArt::kClockSize * 0.5f;

    engine::Object& circle = scene.create("circle", &root);
    addSprite(circle, GameArt::kRing, {GameArt::kRingSize, GameArt::kRingSize}, kRingOrder);

    // Hand and arrow point up at angle 0 and turn about the clock's centre: their sprites are
    // drawn around a hub at the sprite's middle, so they are square and centred on the clock.
    engine::Object& arrow = scene.create("arrow", &root);
    addSprite(arrow, GameArt::kArrow, {GameArt::kArrowSpriteSize, GameArt::kArrowSpriteSize},
              kHandOrder);
    // A child of the arrow, set out along its length: when the arrow turns, the tip is carried
    // round the clock's centre, so its world position always gives the arrow's end without any
    // trigonometry.
    engine::Object& tip = scene.create("tip", &arrow);
    tip.setLocalPosition({0.0f, GameArt::kArrowLength, 0.0f});

    engine::Object& other = scene.create("other", &root);
    if (type == ClockType::NORMAL)
        addSprite(other, GameArt::kHand, {GameArt::kHandSpriteSize, GameArt::kHandSpriteSize},
                  kHandOrder);
    else
        addSprite(other, iconOf(type), {0.7f, 0.7f}, kHandOrder);

    auto& clock = root.add<ClockController>();
    clock.circle = &circle;
    clock.arrow = &arrow;
    clock.other = &other;
    clock.clockType = type;
    // Direction and speed start the same for each clock type; a clock that should turn otherwise
    // has to be changed after it is built.
    clock.arrowRotatingDirection = ArrowRotatingDirection::CLOCKWISE;
    clock.arrowRotatingSpeed = 100.0f;
}

void buildBullet(engine::Object& root) {
    root.setTag("Bullet");
    addSprite(root, GameArt::kBullet, {GameArt::kBulletSize, GameArt::kBulletSize}, kBulletOrder);
    auto& collider = root.add<engine::CircleCollider2D>();
    collider.radius = GameArt::kBulletSize * 0.5f;
    // Set on the bullet alone; the clock and wall colliders built here keep the default.
    collider.mover = true;
    root.add<BulletController>();
    root.add<BulletTrail>();
}

// An effect; whoever plays it removes it after its start lifetime.
engine::TemplatePtr particleTemplate(std::string name, const char* shape, float lifetime,
                                     engine::Color color, int count) {
    // The lambda runs long after this call has returned, so it captures by value. For `shape` that
    // copies just the pointer: pass a string that outlives the template, such as the GameArt
    // constants.
    return std::make_shared<engine::Template>(
        engine::Template{std::move(name), [shape, lifetime, color, count](engine::Object& root) {
                             auto& particles = root.add<engine::ParticleSystem>();
                             particles.shape = shape;
                             particles.startLifetime = lifetime;
                             particles.startColor = color;
                             particles.count = count;
                         }});
}

}  // namespace

engine::TemplatePtr GameField::clockTemplate(ClockType type) {
    return std::make_shared<engine::Template>(
        engine::Template{std::string("Clock_") + toString(type),
                         [type](engine::Object& root) { buildClock(root, type); }});
}

// A new clock type needs a template here and a matching line in applyTo(), besides its icon in
// iconOf().
GameField GameField::make() {
    GameField field;
    field.normalClock = clockTemplate(ClockType::NORMAL);
    field.bigBulletClock = clockTemplate(ClockType::BIG_BULLET);
    field.fillGridClock = clockTemplate(ClockType::FILL_GRID);
    field.speedUpClock = clockTemplate(ClockType::SPEED_UP);
    field.speedDownClock = clockTemplate(ClockType::SPEED_DOWN);
    field.wallClock = clockTemplate(ClockType::WALL);
    field.bullet = std::make_shared<engine::Template>(engine::Template{"Bullet", buildBullet});
    field.passLevelWithStarParticle =
        particleTemplate("PassLevelWithStarParticle", GameArt::kParticleStar, 1.5f,
                         engine::Color::hex(0xFFD23F), 60);
    field.passLevelParticle = particleTemplate("PassLevelParticle", GameArt::kParticleSpark, 1.0f,
                                               engine::Color::white(), 40);
    field.gameOverParticle = particleTemplate("GameOverParticle", GameArt::kParticleShard, 1.2f,
                                              engine::Color::hex(0xFF8A80), 30);
    // Written out rather than made by particleTemplate, which has no parameters for start speed
    // and size.
    field.hitBurst = std::make_shared<engine::Template>(
        engine::Template{"HitBurst", [](engine::Object& root) {
                             auto& particles = root.add<engine::ParticleSystem>();
                             particles.shape = GameArt::kParticleSpark;
                             particles.startLifetime = 0.45f;
                             particles.startSpeed = 2.6f;
                             particles.startSize = 0.2f;
                             particles.count = 14;
                         }});
    return field;
}

// The menu compares this list by value with the player's chosen backgrounds to tell which set is
// in use, so it must stay different from the high-contrast one.
std::vector<engine::Color> GameField::palette() {
    return {
        // Deep, clear colours: white text reads on each at 7:1 or more, and so do the white
        // clock faces and the hands drawn in the background colour.
        engine::Color::hex(0x124E78),  // ocean blue
        engine::Color::hex(0x5B2A86),  // violet
        engine::Color::hex(0x0B6157),  // teal
        engine::Color::hex(0x8C2F39),  // berry
        engine::Color::hex(0x2F5D3A),  // forest
        engine::Color::hex(0x262626),  // charcoal: spare, never drawn
    };
}

// Row by row from the top left, so a point's index is row * kGridColumns + column. Columns are
// centred on x = 0 and rows on kGridCenterY: 4 columns spaced 2 apart would start at -0.5 * 2 * 3
// = -3 and stand at -3, -1, 1 and 3.
std::vector<engine::Vec2> GameField::gridPositions() {
    std::vector<engine::Vec2> out;
    const float left = -0.5f * GameArt::kGridSpacingX * (GameArt::kGridColumns - 1);
    const float top =
        GameArt::kGridCenterY + 0.5f * GameArt::kGridSpacingY * (GameArt::kGridRows - 1);
    for (int row = 0; row < GameArt::kGridRows; ++row)
        for (int column = 0; column < GameArt::kGridColumns; ++column)
            out.push_back({left + GameArt::kGridSpacingX * static_cast<float>(column),
                           top - GameArt::kGridSpacingY * static_cast<float>(row)});
    return out;
}

// The colours come from palette(), not from the field, and replace what the manager had; a scene
// that wants others must set them after this call.
void GameField::applyTo(GameManager& gm) const {
    gm.normalClockTemplate = normalClock;
    gm.bigBulletClockTemplate = bigBulletClock;
    gm.fillGridClockTemplate = fillGridClock;
    gm.speedUpClockTemplate = speedUpClock;
    gm.speedDownClockTemplate = speedDownClock;
    gm.wallClockTemplate = wallClock;
    gm.bulletTemplate = bullet;
    gm.passLevelWithStarParticle = passLevelWithStarParticle;
    gm.passLevelParticle = passLevelParticle;
    gm.gameOverParticle = gameOverParticle;
    gm.colors = palette();
}

// The number in each name is the point's index in gridPositions(), starting at 0 in the top left.
void GameField::addGridPoints(engine::Object& gameManagerObject) {
    int index = 0;
    for (engine::Vec2 p : gridPositions()) {
        engine::Object& point = gameManagerObject.scene().create(
            "GridPoint" + std::to_string(index++), &gameManagerObject);
        point.setPosition(engine::Vec3(p, 0.0f));
    }
}

engine::Object& GameField::buildWalls(engine::Scene& scene) {
    using namespace GameArt;
    engine::Object& walls = scene.create("Walls");
    constexpr float inset = kWallInset;
    // Moves the centre out by half the thickness so that the inner face lies at kViewRight -
    // inset. With an edge at 5, an inset of 0.1 and a thickness of 1, the centre is at 5.4 and the
    // face at 4.9. The left wall mirrors this, which relies on a view centred on x = 0.
    const float sideX = kViewRight - inset + kWallThickness * 0.5f;
    // One thickness extra at either end makes neighbouring walls overlap at the corners, leaving
    // no gap for the bullet.
    const float spanX = kViewWidth + 2.0f * kWallThickness;
    const float spanY = kViewHeight + 2.0f * kWallThickness;
    struct Wall {
        const char* tag;
        engine::Vec2 center;
        engine::Vec2 size;
        // Must lie along an axis with length 1: its absolute components serve below as 0 or 1
        // switches that pick width or height.
        engine::Vec2 inward;  // unit normal of the face the bullet meets
    };
    const Wall list[] = {
        {"RightWall", {sideX, 0.0f}, {kWallThickness, spanY}, {-1.0f, 0.0f}},
        {"LeftWall", {-sideX, 0.0f}, {kWallThickness, spanY}, {1.0f, 0.0f}},
        {"TopWall",
         {0.0f, kViewTop - inset + kWallThickness * 0.5f},
         {spanX, kWallThickness},
         {0.0f, -1.0f}},
        {"BottomWall",
         {0.0f, kBottomWallTop - kWallThickness * 0.5f},
         {spanX, kWallThickness},
         {0.0f, 1.0f}},
    };
    for (const Wall& w : list) {
        engine::Object& wall = scene.create(w.tag, &walls);
        wall.setTag(w.tag);
        wall.setPosition(engine::Vec3(w.center, 0.0f));
        wall.add<engine::BoxCollider2D>().size = w.size;
        // Only a strip along the face is drawn: the bottom wall stands inside the view, and a
        // band of its whole thickness would read as part of the shoot button behind it.
        const engine::Vec2 along{
            std::fabs(w.inward.y) * w.size.x + std::fabs(w.inward.x) * kWallFace,
            std::fabs(w.inward.x) * w.size.y + std::fabs(w.inward.y) * kWallFace};
        // Distance from the wall's centre to the strip's centre, which puts the strip's edge flush
        // with the inner face. A thickness of 1 and a strip of 0.2 give 0.5 - 0.1 = 0.4, so the
        // strip covers 0.3 to 0.5.
        const float depth =
            (std::fabs(w.inward.x) * w.size.x + std::fabs(w.inward.y) * w.size.y) * 0.5f -
            kWallFace * 0.5f;
        // The strip is a child with a sprite only; the collider stays on the wall at full
        // thickness, so changing kWallFace alters the look and not the bounce.
        engine::Object& face = scene.create("Face", &wall);
        face.setLocalPosition({w.inward.x * depth, w.inward.y * depth, 0.0f});
        addSprite(face, kWall, along, kWallOrder).color = engine::Color::hex(0xF2F2F2);
    }
    return walls;
}

engine::Object& GameField::buildCamera(engine::Scene& scene) {
    engine::Object& cameraObject = scene.create("Main Camera");
    cameraObject.setTag("MainCamera");
    // Set back along z from the field, whose grid points and walls lie at z = 0.
    cameraObject.setPosition({0.0f, 0.0f, -10.0f});
    auto& camera = cameraObject.add<engine::Camera>();
    camera.orthographicSize = GameArt::kOrthographicSize;
    // Width over height, for a portrait view. The float literals matter: in integers 9 / 16 would
    // be 0.
    camera.aspect = 9.0f / 16.0f;
    return cameraObject;
}
