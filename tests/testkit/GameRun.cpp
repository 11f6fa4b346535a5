/*
 * Drives the play scene frame by frame and picks the moments when a shot would hit or miss. A test
 * queues a key or a button, and the input hook set in the constructor applies it inside the next
 * `rt.step`. The aiming helpers measure each clock against the shooting clock's ray, and `fire`
 * steps until a condition on that geometry holds, then presses the shoot button. The telemetry
 * sink fills `events`, which is how a shot is confirmed. A scene has to be loaded before the
 * queries and shots are used.
 */
#include "tests/testkit/GameRun.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Object.h"
#include "engine/io/Resources.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "gameplay/BulletController.h"
#include "gameplay/GameArt.h"
#include "levels/LevelManager.h"
#include "scenes/GameScene.h"
#include "support/CoinManager.h"
#include "support/ScoreManager.h"
#include "support/SoundManager.h"

namespace {

// Statics outlive a run, so what one test left in them would reach the next test in the same
// process.
void resetProcessValues() {
    GameManager::resetStatics();
    BulletController::ShotMissed.clear();
    Brenvik::ScoreManager::resetStatics();
    Brenvik::SoundManager::resetStatics();
    Brenvik::CoinManager::resetStatics();
}

}  // namespace

GameRun::GameRun(uint64_t seed, std::unique_ptr<engine::Prefs> prefs) : rt(seed) {
    resetProcessValues();
    if (prefs) rt.setPrefs(std::move(prefs));
    rt.setResources(
        std::make_unique<engine::Resources>(TICKSHOT_SOURCE_DIR, LevelManager::ROOT_FOLDER));
    rt.telemetry().setSink([this](const engine::Telemetry::Event& e) { events.push_back(e); });
    registerGameScene(rt);
    rt.registerScene("FirstScene", [](engine::Scene& scene) { scene.create("Menu"); });
    // `pending_` is emptied before the press, so one request gives one press, while a queued key
    // is set again in each frame until `pressKey` clears it. The hook and the sink hold `this`, so
    // the run must stay at its address.
    rt.setInputHook([this](engine::Runtime& r) {
        if (pendingKey_) r.input().setKey(*pendingKey_, true);
        if (pending_) {
            engine::Button* b = pending_;
            pending_ = nullptr;
            pressed_ = engine::UiSystem::press(r.scene(), *b);
        }
    });
}

GameRun::~GameRun() = default;

void GameRun::load(const std::string& scene, std::function<void(GameManager&)> adjust) {
    if (adjust) {
        // `adjust` is captured by value because the registered builder outlives this call.
        rt.registerScene("Adjusted" + scene, [adjust](engine::Scene& s) {
            buildGameScene(s);
            adjust(*s.find<GameManager>(true));
        });
        rt.loadScene("Adjusted" + scene);
    } else {
        rt.loadScene(scene);
    }
}

void GameRun::step(int frames) {
    for (int i = 0; i < frames; ++i) rt.step(kDt);
}

void GameRun::pressKey(engine::Key key) {
    pendingKey_ = key;
    step();
    // Left set, it would make the hook press the key again in each later frame.
    pendingKey_.reset();
    rt.input().setKey(key, false);
}

// Rounds up to whole frames: 0.02 s is 1.2 frames, so two are run.
void GameRun::stepSeconds(float seconds) { step(static_cast<int>(std::ceil(seconds / kDt))); }

engine::PressResult GameRun::press(engine::Button& button) {
    pending_ = &button;
    // Cleared first, so that an earlier press's result cannot be returned for this one.
    pressed_ = {};
    step();
    return pressed_;
}

GameManager& GameRun::gm() {
    GameManager* g = rt.scene().find<GameManager>(true);
    EXPECT_NE(g, nullptr);
    return *g;
}

GameplayUI& GameRun::ui() {
    GameplayUI* u = rt.scene().find<GameplayUI>(true);
    EXPECT_NE(u, nullptr);
    return *u;
}

engine::SilentAudio& GameRun::audio() { return dynamic_cast<engine::SilentAudio&>(rt.audio()); }

std::vector<ClockController*> GameRun::clocks() {
    std::vector<ClockController*> out;
    for (ClockController* c : rt.scene().findAll<ClockController>())
        if (!c->object().destroyRequested()) out.push_back(c);
    return out;
}

ClockController* GameRun::shooter() {
    for (ClockController* c : clocks())
        if (c->isShootingClock) return c;
    return nullptr;
}

// A bullet counts for as long as the scene search finds it; unlike `clocks()`, this does not
// filter out objects whose removal was requested.
bool GameRun::bulletInFlight() { return !rt.scene().findAll<BulletController>().empty(); }

namespace {

// Distance along the ray to the circle's nearest approach, and how close the ray passes.
bool rayPasses(engine::Vec2 origin, engine::Vec2 dir, engine::Vec2 center, float& along,
               float& gap) {
    // `dir` must have length 1 for `along` to be a distance. With origin (0,0), `dir` (0,1) and
    // centre (0.3,2), `along` is 2 and `gap` is 0.3. A centre behind the origin returns false and
    // leaves `gap` unwritten.
    engine::Vec2 to = center - origin;
    along = engine::Vec2::dot(to, dir);
    if (along <= 0.0f) return false;
    gap = (to - dir * along).length();
    return true;
}

}  // namespace

ClockController* GameRun::aimedClock() {
    ClockController* from = shooter();
    if (!from) return nullptr;
    engine::Vec2 origin = from->BulletPosition();
    engine::Vec2 dir = from->ShootingDirection();
    ClockController* best = nullptr;
    float bestAlong = 1e9f;
    for (ClockController* c : clocks()) {
        if (c == from) continue;
        auto* collider = c->object().get<engine::CircleCollider2D>();
        float along = 0, gap = 0;
        if (!rayPasses(origin, dir, collider->worldCenter(), along, gap)) continue;
        // Through the inner part of the circle, so that the bullet surely touches it.
        if (gap < collider->worldRadius() * 0.7f && along < bestAlong) {
            best = c;
            bestAlong = along;
        }
    }
    return best;
}

// Stricter than `aimedClock()` being null: a ray that passes between 0.7 of a clock's radius and
// its radius plus `margin` satisfies neither, so such doubtful shots are skipped in both modes.
bool GameRun::aimedAtNothing() {
    ClockController* from = shooter();
    if (!from) return false;
    engine::Vec2 origin = from->BulletPosition();
    engine::Vec2 dir = from->ShootingDirection();
    // Room for the largest bullet.
    const float margin = GameArt::kBulletSize * 0.5f * gm().bigBulletScaleUp + 0.1f;
    for (ClockController* c : clocks()) {
        if (c == from) continue;
        auto* collider = c->object().get<engine::CircleCollider2D>();
        float along = 0, gap = 0;
        if (rayPasses(origin, dir, collider->worldCenter(), along, gap) &&
            gap < collider->worldRadius() + margin)
            return false;
        // `rayPasses` rejects a clock behind the origin, yet a large bullet could overlap it at
        // the start, so the plain distance is tested too.
        if ((collider->worldCenter() - origin).length() < collider->worldRadius() + margin)
            return false;
    }
    // With the walls active the answer is false, however clear the ray is.
    return !(gm().walls && gm().walls->activeSelf());
}

namespace {

// Presses at most once: the first ready frame decides the result, and a press that adds no "shot"
// event returns false without another try. Running out of frames also returns false.
bool fire(GameRun& run, const std::function<bool()>& ready, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (run.gm().shootingAllowed() && run.shooter() && !run.bulletInFlight() && ready()) {
            size_t shots = run.eventsOf("shot").size();
            run.press(*run.ui().btnShoot);
            return run.eventsOf("shot").size() == shots + 1;
        }
        run.step();
    }
    return false;
}

}  // namespace

bool GameRun::shootAt(ClockController* target, int maxFrames) {
    // The target may be destroyed while frames run, so the condition tests the reference before
    // comparing.
    engine::Ref<ClockController> ref(target);
    return fire(
        *this, [this, ref] { return ref && aimedClock() == ref.get(); }, maxFrames);
}

bool GameRun::shootWhenAimed(bool miss, int maxFrames) {
    return fire(
        *this, [this, miss] { return miss ? aimedAtNothing() : aimedClock() != nullptr; },
        maxFrames);
}

// Stops quietly at the frame limit, so a test that needs the bullet gone should check
// `bulletInFlight()` afterwards.
void GameRun::resolveShot(int maxFrames) {
    for (int i = 0; i < maxFrames && bulletInFlight(); ++i) step();
}

std::vector<engine::TelemetryEvent> GameRun::eventsOf(const std::string& type) const {
    std::vector<engine::TelemetryEvent> out;
    for (const auto& e : events)
        if (e.type == type) out.push_back(e);
    return out;
}

LevelData makeLevel(int number, float starTime, const std::vector<ClockData>& clocks) {
    LevelData level;
    level.levelNumber = number;
    level.getStarTime = starTime;
    level.listClockData = clocks;
    return level;
}

// `scale` is applied to both axes, and the arrow direction is fixed to counter-clockwise.
ClockData clockAt(float x, float y, bool shooting, ClockType type, float speed, float scale) {
    ClockData c;
    c.isShootingClock = shooting;
    c.clockType = type;
    c.arrowRoratingDirection = ArrowRotatingDirection::COUNTER_CLOCKWISE;
    c.arrowRotatingSpeed = speed;
    c.position = {x, y};
    c.scale = {scale, scale};
    return c;
}
