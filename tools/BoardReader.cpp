/*
 * Turns the live scene into the board the route solver plans on, and presses the shoot button for
 * the bots. observe has to run each frame, because the moment the walls rise is only seen as a
 * change from down to standing. board combines that moment with the game manager's settings and
 * the clocks to describe the field as of the current frame, or gives nothing when no shot can be
 * fired.
 */
#include "BoardReader.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "gameplay/ClockController.h"
#include "gameplay/GameArt.h"
#include "gameplay/GameManager.h"

namespace {

constexpr float kDegrees = 180.0f / 3.14159265358979f;

// The angle (0 up, counter-clockwise positive) of a unit direction.
float angleOf(engine::Vec2 d) { return std::atan2(-d.x, d.y) * kDegrees; }

}  // namespace

void BoardReader::observe(engine::Runtime& runtime) {
    GameManager* gm = runtime.scene().find<GameManager>();
    const bool up = gm && gm->walls && gm->walls->activeSelf();
    // Only the first frame with standing walls records a time; later frames keep it, and fallen
    // walls clear it for the next rise.
    if (!up)
        wallsRose_ = -1.0;
    else if (wallsRose_ < 0.0)
        wallsRose_ = runtime.time().time();
}

std::optional<RouteSolver::Board> BoardReader::board(engine::Runtime& runtime) const {
    const engine::Scene& scene = runtime.scene();
    GameManager* gm = scene.find<GameManager>();
    if (!gm || !gm->shootingAllowed() || gm->gameOver || gm->passLevel) return std::nullopt;
    RouteSolver::Board board;
    const float dt = runtime.time().deltaTime();
    // A frame of zero length would make the divisions by dt meaningless, so a sixtieth of a second
    // stands in.
    board.dt = dt > 0.0f ? dt : 1.0f / 60.0f;
    board.bulletSpeed = gm->bulletSpeed;
    board.bulletRadius = GameArt::kBulletSize * 0.5f;
    board.bigBulletScaleUp = gm->bigBulletScaleUp;
    board.bigBulletTime = gm->bigBulletTime;
    board.bigSeries = gm->bigBulletSeriesActive();
    board.bigLeft = gm->bigBulletsLeft();
    board.minRotatingSpeed = gm->minRotatingSpeed;
    board.maxRotatingSpeed = gm->maxRotatingSpeed;
    board.showWallsTime = gm->showWallsTime;
    if (wallsRose_ >= 0.0) {
        // Walls that rose at 10 s and stand for 5 s have 3 s left at 12 s, which is 180 frames at
        // 60 a second. The result is held at 0 when the time has run out but the walls still
        // stand.
        const double left = wallsRose_ + gm->showWallsTime - runtime.time().time();
        board.wallsUntil = std::max(0, static_cast<int>(std::lround(left / board.dt)));
    }
    const ClockController* shooter = gm->shootingClock();
    for (ClockController* c : scene.findAll<ClockController>()) {
        if (c->object().destroyRequested()) continue;
        auto* collider = c->object().get<engine::CircleCollider2D>();
        if (!collider || !collider->isActiveAndEnabled()) continue;
        RouteSolver::Clock clock;
        clock.position = collider->worldCenter();
        clock.radius = collider->worldRadius();
        // The arrow's length scales with the clock, so its share of the art's half size is applied
        // to the radius. The shooting clock replaces this with a measured length.
        clock.tipLength = clock.radius * GameArt::kArrowLength / (GameArt::kClockSize * 0.5f);
        clock.speed = c->arrowRotatingSpeed;
        clock.turn =
            c->arrowRotatingDirection == ArrowRotatingDirection::COUNTER_CLOCKWISE ? 1.0f : -1.0f;
        clock.type = c->clockType;
        clock.turnsWhileWaiting = c->clockType == ClockType::NORMAL;
        if (c == shooter) {
            // The shot starts from the arrow, so its pivot, tip and direction are read from the
            // live objects and not derived from the collider.
            const engine::Vec2 pivot = c->arrow ? c->arrow->position().xy() : clock.position;
            clock.position = pivot;
            clock.tipLength = (c->BulletPosition() - pivot).length();
            clock.angle = angleOf(c->ShootingDirection());
            // The index this clock is about to get, so it must be taken before the push_back.
            board.shooter = static_cast<int>(board.clocks.size());
        } else if (c->other) {
            clock.angle = c->other->eulerAngles().z;
        }
        board.clocks.push_back(clock);
    }
    // The shooting clock can be missing because the loop skipped it, and a lone clock leaves
    // nothing to shoot at.
    if (board.shooter < 0 || board.clocks.size() < 2) return std::nullopt;
    return board;
}

// Finds the button by name, so renaming it in the scene would stop the bots from shooting. The
// first match decides the result.
bool BoardReader::pressShoot(engine::Runtime& runtime) {
    for (engine::Button* b : runtime.scene().findAll<engine::Button>())
        if (b->object().name() == "btnShoot")
            return engine::UiSystem::press(runtime.scene(), *b).pressed();
    return false;
}
