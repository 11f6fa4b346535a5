/*
 * Runs one clock from its appearance to its hit or removal: it picks which child objects show,
 * turns the hand or arrow, animates the scale, and decides what a bullet's touch means.
 * UpdateClockState turns the isShootingClock flag into looks and starts the turning, so the flag
 * is set before it is called. A hit goes through onTriggerEnter2D, which either hands the shooting
 * role to this clock or, for the last one, ends the level in handleLastClock. The animations are
 * routines that go one step per frame and share the object's local scale, so two of them at once
 * would overwrite each other. The record left in the game manager's lastShootingClock is what
 * BulletController puts into the retry snapshot at a miss.
 */
#include "gameplay/ClockController.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "gameplay/GameManager.h"
#include "gameplay/StarFlags.h"
#include "support/ScoreManager.h"
#include "support/SoundManager.h"

namespace {

// Gives nullptr both for a missing object and for one without a sprite, so the colour changes in
// UpdateClockState test each renderer before use.
engine::SpriteRenderer* rendererOf(const engine::Ref<engine::Object>& object) {
    return object ? object->get<engine::SpriteRenderer>() : nullptr;
}

void setShown(const engine::Ref<engine::Object>& object, bool shown) {
    if (object) object->setActive(shown);
}

// start + (end - start) * k with k limited to [0, 1]; exactly `end` once k reaches 1.
engine::Vec2 lerpScale(engine::Vec2 start, engine::Vec2 end, float k) {
    k = engine::clampf(k, 0.0f, 1.0f);
    if (k >= 1.0f) return end;
    return start + (end - start) * k;
}

}  // namespace

void ClockController::onCreate() {
    id_ = runtime().nextSerial("clock");
    // Without a game manager the animations fall back to fixed durations (0.3 s, or 0.1 s per half
    // bounce) and bullet hits are ignored.
    gameController = scene().find<GameManager>();
    // The template normally sets the three children; fall back to their names.
    if (!circle) circle = object().findChild("circle");
    if (!arrow) arrow = object().findChild("arrow");
    if (!other) other = object().findChild("other");
    clockRenderer = object().get<engine::SpriteRenderer>();
    circleRenderer = rendererOf(circle);
    arrowRenderer = rendererOf(arrow);
    otherRenderer = rendererOf(other);
}

void ClockController::onDestroy() {
    auto& telemetry = runtime().telemetry();
    if (telemetry.enabled()) telemetry.emit("removed", {{"clock", id_}});
}

// Reads the live transform, so a record taken in the middle of a scale animation holds the scale
// of that moment, not the final one.
ClockData ClockController::toClockData() const {
    ClockData data;
    data.clockType = clockType;
    data.arrowRoratingDirection = arrowRotatingDirection;
    data.arrowRotatingSpeed = arrowRotatingSpeed;
    data.isShootingClock = isShootingClock;
    data.position = object().position().xy();
    data.scale = object().localScale().xy();
    return data;
}

void ClockController::UpdateClockState() {
    // The game manager keeps the shooter until a clock's state changes.
    if (GameManager* gm = gameController ? gameController.get() : scene().find<GameManager>(true))
        gm->clockStateChanged();
    if (isShootingClock) {
        setShown(other, false);
        setShown(arrow, true);
        setShown(circle, true);
        if (clockRenderer) clockRenderer->color = engine::Color::black();
        if (circleRenderer) circleRenderer->color = engine::Color::white();
        if (arrowRenderer) arrowRenderer->color = engine::Color::white();
        // The arrow starts where the hand (or icon) stands.
        if (arrow && other) arrow->setEulerAngles(other->eulerAngles());
        startRoutine(Rotate(arrow));
        startRoutine(WaitAndGetClockData());
        auto& telemetry = runtime().telemetry();
        // Reported once per clock, although UpdateClockState may run again while it is shooting.
        // The flag is set even with telemetry off, so switching telemetry on later does not bring
        // a late report.
        if (!shootingReported_ && telemetry.enabled()) telemetry.emit("shooting", {{"clock", id_}});
        shootingReported_ = true;
    } else {
        setShown(other, true);
        setShown(arrow, false);
        setShown(circle, false);
        if (clockRenderer) clockRenderer->color = engine::Color::white();
        if (otherRenderer && gameController) otherRenderer->color = gameController->color;
        // A special clock's icon does not turn.
        if (clockType == ClockType::NORMAL) startRoutine(Rotate(other));
    }
}

engine::CircleCollider2D* ClockController::collider() const {
    if (!collider_) collider_ = object().get<engine::CircleCollider2D>();
    return collider_.get();
}

engine::Vec2 ClockController::BulletPosition() const {
    engine::Object* tip = arrow ? arrow->child(0) : nullptr;
    return tip ? tip->position().xy() : object().position().xy();
}

engine::Vec2 ClockController::ShootingDirection() const {
    engine::Object* tip = arrow ? arrow->child(0) : nullptr;
    if (!tip) return {0.0f, 1.0f};
    engine::Vec3 d = tip->position() - arrow->position();
    // A clock of scale 0 has its tip on its centre: take the direction from the arrow's turn.
    if (d.length() < 1e-6f) d = arrow->rotation().rotate(tip->localPosition());
    return d.normalized().xy();
}

void ClockController::ScaleClockUp() { startRoutine(ScaleUp()); }

void ClockController::ScaleDownAndDestroy() {
    // Stopped first, because a ScaleUp or ScaleBounce still running would go on writing the scale
    // against ScaleDown. This also ends the turning, so the clock shrinks with its hand or arrow
    // still.
    stopAllRoutines();
    startRoutine(ScaleDown());
}

void ClockController::setScale(engine::Vec2 s) { object().setLocalScale({s.x, s.y, 0.0f}); }

// The direction is read once, when the routine starts, while the speed is read every frame: a
// speed change reaches a turning clock at once, a change of direction only a new routine.
engine::Routine ClockController::Rotate(engine::Ref<engine::Object> rotatingObject) {
    const float turn =
        arrowRotatingDirection == ArrowRotatingDirection::COUNTER_CLOCKWISE ? 1.0f : -1.0f;
    for (;;) {
        // Fetched again after each wait, since the child may have been destroyed in between; the
        // routine then ends.
        engine::Object* target = rotatingObject.get();
        if (!target) co_return;
        engine::Vec3 angles = target->localEulerAngles();
        // Kept in [0, 360) so the angle keeps its precision in long games. A frame's turn
        // crosses 360 at most once: taking 360 off is then exact, the same as the remainder.
        float z = angles.z + arrowRotatingSpeed * turn * time().deltaTime();
        if (z >= 360.0f && z < 720.0f)
            z -= 360.0f;
        else if (!(z > -360.0f && z < 360.0f))
            z = std::fmod(z, 360.0f);
        // Clockwise turning takes the angle below 0: from 10 degrees at 90 degrees per second, a
        // frame of 0.5 s gives -35, stored as 325. The remainder taken above keeps its sign, so
        // -400 becomes -40 and then 320.
        angles.z = z < 0.0f ? z + 360.0f : z;
        target->setLocalEulerAngles(angles);
        engine::NextFrame next;
        co_await next;
    }
}

// Records the shooter again once clockScaleUpTime has passed, so a clock that became the shooter
// while still growing is kept at its full scale and not at the partial one it had then.
engine::Routine ClockController::WaitAndGetClockData() {
    engine::Seconds wait{gameController ? gameController->clockScaleUpTime : 0.3f};
    co_await wait;
    if (!gameController) co_return;
    ClockData data = toClockData();
    data.isShootingClock = true;
    gameController->lastShootingClock = data;
}

engine::Routine ClockController::ScaleUp() {
    isScalingUp = true;
    const engine::Vec2 start{0.0f, 0.0f};
    // The target is the scale the object has when the routine starts, so the full scale must be
    // set before that.
    const engine::Vec2 end = object().localScale().xy();
    float t = 0.0f;
    for (;;) {
        float duration = gameController ? gameController->clockScaleUpTime : 0.3f;
        if (!(t < duration)) break;
        t += time().deltaTime();
        // The last step may overshoot and still ends on the exact scale: with a duration of 0.3 s
        // and frames of 0.2 s, k is 0.67 and then 1.33, which lerpScale limits to 1. The division
        // is sound because the loop is entered only with t below the duration, which is therefore
        // above 0.
        setScale(lerpScale(start, end, t / duration));
        engine::NextFrame next;
        co_await next;
    }
    isScalingUp = false;
}

engine::Routine ClockController::ScaleDown() {
    const engine::Vec2 start = object().localScale().xy();
    const engine::Vec2 end{0.0f, 0.0f};
    float t = 0.0f;
    for (;;) {
        float duration = gameController ? gameController->clockScaleDownTime : 0.3f;
        if (!(t < duration)) break;
        t += time().deltaTime();
        setScale(lerpScale(start, end, t / duration));
        engine::NextFrame next;
        co_await next;
    }
    // Reached even when the duration is 0, so the clock is removed with or without a visible
    // shrink.
    scene().destroy(object());
}

engine::Routine ClockController::ScaleBounce() {
    const engine::Vec2 base = object().localScale().xy();
    // A tenth larger than the base: a clock at 0.7 swells to 0.77 in the first phase and returns
    // to exactly 0.7 in the second. Each phase lasts clockScaleBounceTime.
    const engine::Vec2 peak = base + base / 10.0f;
    engine::Vec2 from = base;
    engine::Vec2 to = peak;
    for (int phase = 0; phase < 2; ++phase) {
        float t = 0.0f;
        for (;;) {
            float duration = gameController ? gameController->clockScaleBounceTime : 0.1f;
            if (!(t < duration)) break;
            t += time().deltaTime();
            setScale(lerpScale(from, to, t / duration));
            engine::NextFrame next;
            co_await next;
        }
        from = peak;
        to = base;
    }
}

void ClockController::onTriggerEnter2D(engine::Collider2D& otherCollider) {
    // A shooting clock lets bullets pass without effect, so one clock cannot be hit twice.
    if (isShootingClock) return;
    // A bullet that has already hit a clock (its removal is pending) hits no second one: a big
    // bullet touching two clocks at once would otherwise make two shooting clocks.
    if (otherCollider.object().destroyRequested()) return;
    GameManager* gm = gameController.get();
    if (!gm) return;
    // The last clock is the one no other clock stands beside. A clock whose removal is pending
    // (the shooter that fired this bullet, in the shot's own frame) is leaving and not counted:
    // counting it would hand the shooting role to the last clock, with nothing left to hit.
    size_t staying = 0;
    scene().forEach<ClockController>([&staying](const ClockController* c) {
        if (!c->object().destroyRequested()) ++staying;
    });
    // The count includes this clock. With a leaving shooter and two waiting clocks it is 2, and
    // the role passes on; with a leaving shooter and this clock alone it is 1, and the level is
    // solved.
    const bool last = staying == 1;
    auto& telemetry = runtime().telemetry();
    if (telemetry.enabled())
        telemetry.emit("hit", {{"clock", id_}, {"type", toString(clockType)}, {"last", last}});

    if (last) {
        handleLastClock();
    } else {
        // Score and sounds belong to play only; the change of role and the special clock's effect
        // below happen in every environment.
        if (gm->gameEnvironment == GameEnvironment::PLAY) {
            if (GameManager::gameMode == GameMode::Endless && Brenvik::ScoreManager::Instance())
                Brenvik::ScoreManager::Instance()->AddScore(1);
            if (Brenvik::SoundManager::Instance()) {
                Brenvik::SoundManager& sounds = *Brenvik::SoundManager::Instance();
                sounds.PlaySound(clockType == ClockType::NORMAL ? sounds.hitNormalClock
                                                                : sounds.hitUnNormalClock,
                                 true, 1.0f);
            }
        }
        // Set before the record is taken, so the snapshot marks this clock as the shooter, and
        // before UpdateClockState, which chooses the look by it.
        isShootingClock = true;
        gm->lastShootingClock = toClockData();
        UpdateClockState();
        // Left out while ScaleUp runs: both write the scale, and the bounce would take a
        // half-grown size as its base and return to it.
        if (!isScalingUp) startRoutine(ScaleBounce());
        switch (clockType) {
            case ClockType::BIG_BULLET:
                gm->HandleBigBulletEvent();
                break;
            case ClockType::FILL_GRID:
                gm->HandleFillGridEvent();
                break;
            case ClockType::SPEED_UP:
                gm->HandleChangeSpeedEvent(false);
                break;
            case ClockType::SPEED_DOWN:
                gm->HandleChangeSpeedEvent(true);
                break;
            case ClockType::WALL:
                gm->HandleWallEvent();
                break;
            case ClockType::NORMAL:
                break;
        }
    }
    // This pending removal is what the destroyRequested tests look for: a second clock touched by
    // the same bullet ignores it, and BulletController no longer moves it or counts a miss.
    scene().destroy(otherCollider.object());
}

void ClockController::handleLastClock() {
    GameManager& gm = *gameController;
    if (gm.gameEnvironment == GameEnvironment::PLAY) {
        StarFlags* ui = gm.gameplayUI.get();
        // The argument is true while the star countdown has not stopped, and also when there is no
        // gameplay UI. It must be read before stopCountTime is set at the end of this block, or
        // each pass would count as one without the star.
        gm.SaveLevelResult(!(ui && ui->stopCountTime));
        Brenvik::SoundManager* sounds = Brenvik::SoundManager::Instance().get();
        engine::TemplatePtr effect;
        const char* effectName = nullptr;
        if (ui && ui->stopCountTime) {
            if (sounds) sounds->PlaySound(sounds->passLevel, true, 1.0f);
            ui->isCompleteWithStar = false;
            effect = gm.passLevelParticle;
            effectName = "passLevelParticle";
        } else {
            if (sounds) sounds->PlaySound(sounds->passLevelWithStar, true, 1.0f);
            if (ui) ui->isCompleteWithStar = true;
            effect = gm.passLevelWithStarParticle;
            effectName = "passLevelWithStarParticle";
        }
        if (effect) {
            engine::Object& effectObject = scene().instantiate(*effect, {0.0f, 0.0f, 0.0f});
            if (auto* particles = effectObject.get<engine::ParticleSystem>()) {
                particles->play();
                // The effect object removes itself after its particles' lifetime, as nothing else
                // here keeps hold of it.
                scene().destroy(effectObject, particles->startLifetime);
            }
            auto& telemetry = runtime().telemetry();
            if (telemetry.enabled()) telemetry.emit("effect", {{"type", effectName}});
        }
        if (ui) ui->stopCountTime = true;
    }
    // The counterpart of BulletController's handleMiss, which sets the same two flags the other
    // way round.
    gm.passLevel = true;
    gm.gameOver = false;
    if (gm.walls) gm.walls->setActive(false);
    scene().destroy(object());
}
