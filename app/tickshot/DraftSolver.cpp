/*
 * Proves a draft by playing it. solve() rejects drafts with the wrong clocks, runs one play with
 * the route solver's bot and, if that wins, further plays with the human model to derive a star
 * time. Both kinds go through play(), which builds a fresh runtime per call, so no play inherits
 * state from the one before. Cancellation is polled between frames and between human plays.
 */
#include "DraftSolver.h"

#include <algorithm>

#include "HumanBot.h"
#include "LevelChecker.h"
#include "LevelDesigner.h"
#include "LevelRun.h"
#include "RouteTracker.h"
#include "SolverBot.h"
#include "engine/core/Runtime.h"
#include "gameplay/GameManager.h"
#include "scenes/LevelEditorScene.h"

ProofResult DraftSolver::solve(const LevelData& draft, const std::function<bool()>& cancelled) {
    ProofResult result;
    // Layout problems are only reported; they don't stop the play below.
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
    // The seeds are the fixed numbers 1 to kHumanPlays, so an unchanged draft meets the same human
    // models again.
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
    // The scene, the event sink and the input hook are set before loadScene, so the tracker also
    // receives events sent while the scene loads.
    rt.registerScene("Proof", [&layout](engine::Scene& s) { LevelEditorScene::build(s, layout); });
    RouteTracker tracker(rt);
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
    // Adding 0.5 rounds to the nearest frame: a quotient of 10799.9997 gives 10800, where plain
    // truncation would lose a frame.
    const long long frames = static_cast<long long>(maxSeconds / LevelRun::kDt + 0.5);
    for (long long i = 0; i < frames && !cancelled(); ++i) {
        rt.step(LevelRun::kDt);
        GameManager* gm = rt.scene().find<GameManager>();
        if (!gm) break;
        // Checked before gameOver, so a frame with both flags set counts as solved. Leaving the
        // loop any other way keeps the default, Unfinished.
        if (gm->passLevel) {
            result.outcome = Play::Outcome::Solved;
            break;
        }
        if (gm->gameOver) {
            result.outcome = Play::Outcome::Lost;
            break;
        }
    }
    for (const RouteTracker::Shot& s : tracker.shots())
        result.shots.push_back({s.t, s.from, s.tip, s.bouncePoints, s.hit, s.to, s.type});
    // A win is timed at the last hit, not at the frame where passLevel was noticed.
    result.time = result.outcome == Play::Outcome::Solved ? tracker.lastHit() : rt.time().time();
    return result;
}
