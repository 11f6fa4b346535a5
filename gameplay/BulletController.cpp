#include "gameplay/BulletController.h"

#include <string>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "gameplay/ClockController.h"
#include "gameplay/GameManager.h"
#include "gameplay/MissBounds.h"

engine::Event<> BulletController::ShotMissed;

void BulletController::onStart() {
    gameController = scene().find<GameManager>();
    bulletPos = object().position().xy();
}

void BulletController::onUpdate() {
    if (stop) return;
    // It has hit a clock and goes at the end of this frame: it can no longer miss.
    if (object().destroyRequested()) return;
    GameManager* gm = gameController.get();
    if (!gm) return;
    // The miss test looks at where the last move left the bullet, after this frame's physics
    // step has bounced it off any standing wall it reached: at a long step the move alone can
    // carry it past a wall and the miss line at once.
    if (outsideField(bulletPos)) {
        handleMiss();
        return;
    }
    const float dt = time().deltaTime();
    bulletPos.x += gm->bulletSpeed * movingDirection.x * dt;
    bulletPos.y += gm->bulletSpeed * movingDirection.y * dt;
    object().setPosition(engine::Vec3(bulletPos, 0.0f));
}

bool BulletController::outsideField(engine::Vec2 p) const {
    engine::Camera* camera = engine::Camera::main(scene());
    if (!camera) return false;
    return MissBounds::outside(camera->worldToViewport(engine::Vec3(p, 0.0f)).xy());
}

void BulletController::handleMiss() {
    GameManager& gm = *gameController;
    if (!ShotMissed.empty()) ShotMissed.invoke();
    if (gm.lastShootingClock) gm.listClocksData.push_back(*gm.lastShootingClock);
    for (ClockController* clock : scene().findAll<ClockController>())
        gm.listClocksData.push_back(clock->toClockData());
    gm.gameOver = true;
    gm.passLevel = false;
    stop = true;
    auto& telemetry = runtime().telemetry();
    if (telemetry.enabled()) telemetry.emit("miss");
    scene().destroy(object());
    gm.startRoutine(CRPlayGameOverParticle(gameController, 0.3f));
}

engine::Routine BulletController::CRPlayGameOverParticle(engine::Ref<GameManager> gameController,
                                                         float delay) {
    engine::Seconds wait{delay};
    co_await wait;
    GameManager* gm = gameController.get();
    if (!gm || !gm->gameOverParticle) co_return;
    engine::Camera* camera = engine::Camera::main(gm->scene());
    if (!camera) co_return;
    engine::Vec3 top = camera->viewportToWorld({0.5f, 1.0f, 0.0f});
    engine::Object& effect = gm->scene().instantiate(*gm->gameOverParticle, {top.x, top.y, 0.0f});
    if (auto* particles = effect.get<engine::ParticleSystem>()) {
        particles->play();
        gm->scene().destroy(effect, particles->startLifetime);
    }
    auto& telemetry = gm->runtime().telemetry();
    if (telemetry.enabled()) telemetry.emit("effect", {{"type", "gameOverParticle"}});
}

void BulletController::onTriggerEnter2D(engine::Collider2D& other) {
    const std::string& tag = other.object().tag();
    engine::Vec2 inward;
    if (tag == "RightWall")
        inward = {-1.0f, 0.0f};
    else if (tag == "LeftWall")
        inward = {1.0f, 0.0f};
    else if (tag == "TopWall")
        inward = {0.0f, -1.0f};
    else if (tag == "BottomWall")
        inward = {0.0f, 1.0f};
    else
        return;
    engine::Vec2 d = movingDirection.normalized();
    movingDirection = d - inward * (2.0f * engine::Vec2::dot(d, inward));
    foldBackInside(other, inward);
    auto& telemetry = runtime().telemetry();
    if (telemetry.enabled()) telemetry.emit("bounce", {{"wall", tag}});
}

void BulletController::foldBackInside(const engine::Collider2D& wall, engine::Vec2 inward) {
    // A long step can carry the bullet past a wall and out of the field in one move: then the
    // part past the wall's inner face comes back off it, as if the bullet had bounced at the
    // face. A bullet still in the field goes on from where it is, as at the usual frame rates
    // (the levels' routes are timed so).
    if (!outsideField(bulletPos)) return;
    engine::Vec2 wallMin, wallMax;
    wall.worldBounds(wallMin, wallMax);
    float reach = 0.0f;
    if (const auto* own = object().get<engine::Collider2D>()) {
        engine::Vec2 ownMin, ownMax;
        own->worldBounds(ownMin, ownMax);
        reach = (ownMax.x - ownMin.x) * 0.5f;
    }
    const engine::Vec2 face{inward.x < 0.0f ? wallMin.x - reach : wallMax.x + reach,
                            inward.y < 0.0f ? wallMin.y - reach : wallMax.y + reach};
    const float depth = engine::Vec2::dot(face - bulletPos, inward);
    if (depth <= 0.0f) return;
    bulletPos = bulletPos + inward * (2.0f * depth);
    object().setPosition(engine::Vec3(bulletPos, 0.0f));
}
