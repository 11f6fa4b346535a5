#include "AimBot.h"

#include <cmath>
#include <limits>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "gameplay/ClockController.h"
#include "gameplay/GameArt.h"
#include "gameplay/GameManager.h"
#include "gameplay/MissBounds.h"

using engine::Vec2;

namespace {

constexpr float kNever = std::numeric_limits<float>::infinity();

// Distance along the ray o + t d (|d| = 1) to a circle of radius r around c, or kNever.
float rayCircle(Vec2 o, Vec2 d, Vec2 c, float r) {
    Vec2 oc = o - c;
    float b = Vec2::dot(oc, d);
    float k = Vec2::dot(oc, oc) - r * r;
    if (k <= 0.0f) return 0.0f;  // starts inside
    float disc = b * b - k;
    if (disc < 0.0f) return kNever;
    float t = -b - std::sqrt(disc);
    return t >= 0.0f ? t : kNever;
}

}  // namespace

bool AimBot::wouldHit(const engine::Scene& scene, float lookAhead) {
    GameManager* gm = scene.find<GameManager>();
    if (!gm || !gm->shootingAllowed() || gm->gameOver || gm->passLevel) return false;
    ClockController* shooter = gm->shootingClock();
    if (!shooter) return false;
    engine::Camera* cam = engine::Camera::main(scene);
    if (!cam) return false;

    // The next bullet is big while a big-bullet series has shots left.
    bool big = gm->bigBulletSeriesActive() && gm->bigBulletsLeft() > 0;
    float bulletRadius = GameArt::kBulletSize * 0.5f * (big ? gm->bigBulletScaleUp : 1.0f);

    // The field a bullet may cross before it counts as a miss.
    engine::Vec3 lo = cam->viewportToWorld(engine::Vec3(MissBounds::lower()));
    engine::Vec3 hi = cam->viewportToWorld(engine::Vec3(MissBounds::upper()));

    Vec2 o = shooter->BulletPosition();
    Vec2 d = shooter->ShootingDirection();
    if (d.length() < 0.5f) return false;
    if (lookAhead > 0.0f && shooter->arrow) {
        // Where the tip will be: turned about the arrow's pivot at the clock's speed.
        float turn = shooter->arrowRotatingDirection == ArrowRotatingDirection::COUNTER_CLOCKWISE
                         ? 1.0f
                         : -1.0f;
        float a = shooter->arrowRotatingSpeed * turn * lookAhead * 3.14159265f / 180.0f;
        float c = std::cos(a), s = std::sin(a);
        Vec2 pivot = shooter->arrow->position().xy();
        Vec2 r = o - pivot;
        o = pivot + Vec2{r.x * c - r.y * s, r.x * s + r.y * c};
        d = Vec2{d.x * c - d.y * s, d.x * s + d.y * c};
    }

    float exit = kNever;
    if (d.x > 0) exit = std::min(exit, (hi.x - o.x) / d.x);
    if (d.x < 0) exit = std::min(exit, (lo.x - o.x) / d.x);
    if (d.y > 0) exit = std::min(exit, (hi.y - o.y) / d.y);
    if (d.y < 0) exit = std::min(exit, (lo.y - o.y) / d.y);

    // Only straight shots: walls may fall while the bullet flies, so a careful player does not
    // count on a bounce.
    bool hits = false;
    scene.forEach<ClockController>([&](const ClockController* c) {
        if (hits || c == shooter || c->object().destroyRequested()) return;
        const engine::CircleCollider2D* col = c->collider();
        if (!col || !col->isActiveAndEnabled()) return;
        // Aim at the middle: the path must pass within half the touching distance of the centre,
        // so a shot a little early or late still lands.
        const engine::Collider2D::Shape& circle = col->shape();
        hits = rayCircle(o, d, circle.center, 0.5f * (circle.radius + bulletRadius)) < exit;
    });
    return hits;
}

bool AimBot::step(engine::Runtime& runtime) {
    if (framesToPress_ < 0) {
        float ahead =
            static_cast<float>(skill_.reactionFrames) * runtime.time().unscaledDeltaTime();
        if (!wouldHit(runtime.scene(), ahead)) return false;
        framesToPress_ = skill_.reactionFrames;
        if (skill_.slipChance > 0.0f && random_.value() < skill_.slipChance)
            framesToPress_ += random_.value() < 0.5f ? -1 : 1;
        if (framesToPress_ < 0) framesToPress_ = 0;
    } else {
        --framesToPress_;
    }
    if (framesToPress_ > 0) return false;
    framesToPress_ = -1;
    for (engine::Button* b : runtime.scene().findAll<engine::Button>())
        if (b->object().name() == "btnShoot")
            return engine::UiSystem::press(runtime.scene(), *b).pressed();
    return false;
}
