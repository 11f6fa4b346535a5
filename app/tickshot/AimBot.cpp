/*
 * Predicts whether a bullet fired now would meet a clock, by following its path as straight legs
 * between wall bounces. The bullet is traced as a point, and the clocks and walls are grown by its
 * radius instead. On each leg wouldHit compares three distances along the ray: to the edge of the
 * field, to the nearest clock and to the nearest wall ahead. A clock ends the trace with true, a
 * wall reflects the ray for another leg, and anything else is a miss. Nothing is kept between
 * calls.
 */
#include "AimBot.h"

#include <cmath>
#include <limits>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "gameplay/ClockController.h"
#include "gameplay/GameManager.h"
#include "scenes/GameArt.h"

using engine::Vec2;

namespace {

constexpr float kNever = std::numeric_limits<float>::infinity();

// Distance along the ray o + t d (|d| = 1) to a circle of radius r around c, or kNever.
float rayCircle(Vec2 o, Vec2 d, Vec2 c, float r) {
    Vec2 oc = o - c;
    float b = Vec2::dot(oc, d);
    // With d of unit length the hits solve t*t + 2*b*t + k = 0. For o (0,0), d (1,0), c (5,0) and
    // r 1: b = -5, k = 24, disc = 1, so the near hit is t = 5 - 1 = 4.
    float k = Vec2::dot(oc, oc) - r * r;
    if (k <= 0.0f) return 0.0f;  // starts inside
    float disc = b * b - k;
    if (disc < 0.0f) return kNever;
    float t = -b - std::sqrt(disc);
    // Outside the circle both roots have the same sign, so a negative near root means the circle
    // lies behind.
    return t >= 0.0f ? t : kNever;
}

// Distance to the first face of an axis-aligned box (grown by r) along the ray, or kNever.
float rayBox(Vec2 o, Vec2 d, Vec2 mn, Vec2 mx, float r) {
    mn -= Vec2{r, r};
    mx += Vec2{r, r};
    // The span [t0, t1] in which the ray is inside the box is narrowed axis by axis. Starting t0
    // at 0 gives 0 for a start inside and an empty span for a box behind.
    float t0 = 0.0f, t1 = kNever;
    const float po[2] = {o.x, o.y}, pd[2] = {d.x, d.y}, lo[2] = {mn.x, mn.y}, hi[2] = {mx.x, mx.y};
    for (int i = 0; i < 2; ++i) {
        // A ray parallel to this pair of faces never crosses them, so it must already lie between
        // them; this also avoids dividing by zero.
        if (std::fabs(pd[i]) < 1e-9f) {
            if (po[i] < lo[i] || po[i] > hi[i]) return kNever;
            continue;
        }
        float a = (lo[i] - po[i]) / pd[i], b = (hi[i] - po[i]) / pd[i];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return kNever;
    }
    return t0;
}

// Each normal points the way a bullet travels to reach that wall, so a positive dot product with d
// means approaching. Other tags give the zero vector, which the caller skips.
Vec2 wallNormal(const std::string& tag) {
    if (tag == "RightWall") return {1, 0};
    if (tag == "LeftWall") return {-1, 0};
    if (tag == "TopWall") return {0, -1};
    if (tag == "BottomWall") return {0, 1};
    return {};
}

}  // namespace

bool AimBot::wouldHit(const engine::Scene& scene) {
    GameManager* gm = scene.find<GameManager>();
    if (!gm || !gm->shootingAllowed() || gm->gameOver || gm->passLevel) return false;
    ClockController* shooter = nullptr;
    for (ClockController* c : scene.findAll<ClockController>())
        if (c->isShootingClock && !c->object().destroyRequested()) {
            shooter = c;
            break;
        }
    if (!shooter) return false;
    engine::Camera* cam = engine::Camera::main(scene);
    if (!cam) return false;

    // The next bullet is big while a big-bullet series has shots left.
    bool big = gm->bigBulletSeriesActive() && gm->bigBulletsLeft() > 0;
    float bulletRadius = GameArt::kBulletSize * 0.5f * (big ? gm->bigBulletScaleUp : 1.0f);

    // The field a bullet may cross before it counts as a miss.
    engine::Vec3 lo = cam->viewportToWorld({-0.1f, 0.1f, 0});
    // The margins differ: the sides and top lie a tenth of the view outside it, the bottom a tenth
    // inside.
    engine::Vec3 hi = cam->viewportToWorld({1.1f, 1.1f, 0});

    Vec2 o = shooter->BulletPosition();
    Vec2 d = shooter->ShootingDirection();
    if (d.length() < 0.5f) return false;
    const bool wallsUp = gm->walls && gm->walls->activeInHierarchy();

    // Four legs, so a clock can be reached after at most three bounces.
    for (int bounce = 0; bounce < 4; ++bounce) {
        // Leaving the field.
        float exit = kNever;
        if (d.x > 0) exit = std::min(exit, (hi.x - o.x) / d.x);
        if (d.x < 0) exit = std::min(exit, (lo.x - o.x) / d.x);
        if (d.y > 0) exit = std::min(exit, (hi.y - o.y) / d.y);
        if (d.y < 0) exit = std::min(exit, (lo.y - o.y) / d.y);
        if (exit <= 0.0f) return false;

        float clockAt = kNever;
        for (ClockController* c : scene.findAll<ClockController>()) {
            if (c == shooter || c->object().destroyRequested()) continue;
            auto* col = c->object().get<engine::CircleCollider2D>();
            if (!col || !col->isActiveAndEnabled()) continue;
            clockAt = std::min(clockAt, rayCircle(o, d, col->worldCenter(), col->worldRadius() + bulletRadius));
        }

        float wallAt = kNever;
        Vec2 normal;
        if (wallsUp) {
            for (auto* w : scene.findAll<engine::BoxCollider2D>()) {
                Vec2 n = wallNormal(w->object().tag());
                // The wall just bounced off is skipped here as well, since d now points away from
                // it; its grown box would otherwise be met again at distance 0.
                if (n == Vec2{} || Vec2::dot(d, n) <= 0.0f) continue;  // only walls ahead
                Vec2 mn, mx;
                w->worldBounds(mn, mx);
                float t = rayBox(o, d, mn, mx, bulletRadius);
                if (t < wallAt) {
                    wallAt = t;
                    normal = n;
                }
            }
        }
        // A tie between clock and wall goes to the clock.
        if (clockAt < exit && clockAt <= wallAt) return true;
        if (wallAt < exit && wallAt < kNever) {
            o = o + d * wallAt;
            // Mirrors the part of d along the normal and keeps its length: (0.6, 0.8) at normal
            // (1, 0) becomes (-0.6, 0.8).
            d = d - normal * (2.0f * Vec2::dot(d, normal));
            o = o + d * 1e-3f;
            continue;
        }
        return false;
    }
    return false;
}
