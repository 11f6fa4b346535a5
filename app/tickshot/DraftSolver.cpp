#include "DraftSolver.h"

#include <algorithm>
#include <optional>

#include "HumanBot.h"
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

    const Play route = play(draft, nullptr, kMaxSeconds, cancelled);
    result.route = route.shots;
    result.routeTime = route.time;
    if (route.outcome == Play::Outcome::Solved) {
        result.verdict = ProofResult::Verdict::Solvable;
    } else {
        result.verdict = ProofResult::Verdict::NoRoute;
        result.reason =
            route.outcome == Play::Outcome::Lost
                ? "a shot left the field"
                : "still playing after " + std::to_string(static_cast<int>(kMaxSeconds)) + " s";
        return result;
    }
    // The star time a person can earn, by the designer's rule: the human model's plays.
    std::vector<double> times;
    for (int k = 1; k <= kHumanPlays && !cancelled(); ++k) {
        HumanBot human(static_cast<uint64_t>(k));
        const Play p = play(draft, &human, kMaxSeconds, cancelled);
        ++result.humanPlays;
        if (p.outcome == Play::Outcome::Solved) times.push_back(p.time);
    }
    result.humanSolved = static_cast<int>(times.size());
    result.suggestedStarTime = LevelDesigner::starTimeFor(times, result.routeTime);
    return result;
}

DraftSolver::Play DraftSolver::play(const LevelData& draft, HumanBot* human, double maxSeconds,
                                    const std::function<bool()>& cancelled) {
    engine::Runtime rt(1);
    LevelEditorScene::Layout layout;
    layout.level = draft;
    layout.testing = true;
    layout.cameraPan = false;
    rt.registerScene("Proof", [&layout](engine::Scene& s) { LevelEditorScene::build(s, layout); });
    RouteTracker tracker;
    tracker.runtime = &rt;
    rt.telemetry().setSink([&tracker](const engine::Telemetry::Event& e) { tracker.onEvent(e); });
    SolverBot solver(maxSeconds);
    rt.setInputHook([&solver, human](engine::Runtime& r) {
        if (human)
            human->step(r);
        else
            solver.step(r);
    });
    rt.loadScene("Proof");

    Play result;
    const long long frames = static_cast<long long>(maxSeconds / LevelRun::kDt + 0.5);
    for (long long i = 0; i < frames && !cancelled(); ++i) {
        rt.step(LevelRun::kDt);
        GameManager* gm = rt.scene().find<GameManager>();
        if (!gm) break;
        if (gm->passLevel) {
            result.outcome = Play::Outcome::Solved;
            break;
        }
        if (gm->gameOver) {
            result.outcome = Play::Outcome::Lost;
            break;
        }
    }
    result.shots = std::move(tracker.shots);
    result.time = result.outcome == Play::Outcome::Solved ? tracker.lastHit : rt.time().time();
    return result;
}
