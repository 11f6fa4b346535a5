#include "DraftSolver.h"

#include <algorithm>
#include <optional>

#include "LevelChecker.h"
#include "LevelDesigner.h"
#include "LevelRun.h"
#include "SolverBot.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "gameplay/BulletController.h"
#include "gameplay/ClockController.h"
#include "gameplay/GameManager.h"
#include "scenes/LevelEditorScene.h"

namespace {

ClockType clockTypeNamed(const std::string& name) {
    for (int i = 0; i <= static_cast<int>(ClockType::WALL); ++i)
        if (name == ::toString(static_cast<ClockType>(i))) return static_cast<ClockType>(i);
    return ClockType::NORMAL;
}

/// The route from the run's events: shots and hits name their clocks by id, found in the scene
/// while they stand (a clock hit is removed at the end of the frame).
struct RouteTracker {
    engine::Runtime* runtime = nullptr;
    std::vector<RouteShot> shots;
    double lastHit = 0.0;

    std::optional<engine::Vec2> clockAt(uint64_t id) const {
        for (const ClockController* c : runtime->scene().findAll<ClockController>())
            if (c->clockId() == id) return c->object().position().xy();
        return std::nullopt;
    }

    void onEvent(const engine::Telemetry::Event& e) {
        const std::string& ev = e["ev"].get_ref<const std::string&>();
        if (ev == "shot") {
            RouteShot shot;
            shot.t = e["t"].get<double>();
            shot.tip = {e["x"].get<float>(), e["y"].get<float>()};
            shot.from = clockAt(e["clock"].get<uint64_t>()).value_or(shot.tip);
            shots.push_back(shot);
        } else if (ev == "bounce" && !shots.empty() && !shots.back().hit) {
            if (BulletController* bullet = runtime->scene().find<BulletController>())
                shots.back().bounces.push_back(bullet->object().position().xy());
        } else if (ev == "hit" && !shots.empty() && !shots.back().hit) {
            RouteShot& shot = shots.back();
            shot.hit = true;
            lastHit = e["t"].get<double>();
            shot.type = clockTypeNamed(e["type"].get_ref<const std::string&>());
            shot.to = clockAt(e["clock"].get<uint64_t>()).value_or(shot.tip);
        }
    }
};

}  // namespace

ProofResult DraftSolver::solve(const LevelData& draft, const std::function<bool()>& cancelled) {
    ProofResult result;
    result.problems = LevelChecker::layoutProblems(draft);
    const size_t shooting = std::count_if(draft.listClockData.begin(), draft.listClockData.end(),
                                          [](const ClockData& c) { return c.isShootingClock; });
    if (draft.listClockData.size() < 2 || shooting != 1) {
        result.verdict = ProofResult::Verdict::Invalid;
        result.reason =
            draft.listClockData.size() < 2
                ? "a level needs at least 2 clocks"
                : "a level needs exactly 1 shooting clock, not " + std::to_string(shooting);
        return result;
    }

    engine::Runtime rt(1);
    LevelEditorScene::Layout layout;
    layout.level = draft;
    layout.testing = true;
    layout.cameraPan = false;
    rt.registerScene("Proof", [&layout](engine::Scene& s) { LevelEditorScene::build(s, layout); });
    RouteTracker tracker;
    tracker.runtime = &rt;
    rt.telemetry().setSink([&tracker](const engine::Telemetry::Event& e) { tracker.onEvent(e); });
    SolverBot bot(kMaxSeconds);
    rt.setInputHook([&bot](engine::Runtime& r) { bot.step(r); });
    rt.loadScene("Proof");

    const long long frames = static_cast<long long>(kMaxSeconds / LevelRun::kDt + 0.5);
    result.verdict = ProofResult::Verdict::NoRoute;
    result.reason = "still playing after " + std::to_string(static_cast<int>(kMaxSeconds)) + " s";
    for (long long i = 0; i < frames; ++i) {
        if (cancelled()) break;
        rt.step(LevelRun::kDt);
        GameManager* gm = rt.scene().find<GameManager>();
        if (!gm) break;
        if (gm->passLevel) {
            result.verdict = ProofResult::Verdict::Solvable;
            result.reason.clear();
            break;
        }
        if (gm->gameOver) {
            result.reason = "a shot left the field";
            break;
        }
    }
    result.route = std::move(tracker.shots);
    result.routeTime = result.solvable() ? tracker.lastHit : rt.time().time();
    if (result.solvable()) result.suggestedStarTime = LevelDesigner::starTimeFor(result.routeTime);
    return result;
}
