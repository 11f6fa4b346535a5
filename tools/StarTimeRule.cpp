#include "StarTimeRule.h"

#include <algorithm>
#include <cmath>

#include "AimBot.h"
#include "HumanBot.h"
#include "ParallelFor.h"
#include "SolverBot.h"
#include "engine/core/Runtime.h"
#include "gameplay/GameManager.h"
#include "scenes/LevelEditorScene.h"

StarTimeRule::Play StarTimeRule::play(const LevelData& level, LevelRun::Player player,
                                      uint64_t seed, double maxSeconds,
                                      const std::function<bool()>& cancelled) {
    engine::Runtime rt(seed);
    LevelEditorScene::Layout layout;
    layout.level = level;
    layout.testing = true;
    layout.cameraPan = false;
    rt.registerScene("Proof", [&layout](engine::Scene& s) { LevelEditorScene::build(s, layout); });
    RouteTracker tracker(rt);
    rt.telemetry().setSink([&tracker](const engine::Telemetry::Event& e) { tracker.onEvent(e); });
    SolverBot solver(maxSeconds);
    AimBot careful(seed, AimBot::kCarefulPlayer);
    HumanBot human(seed, HumanBot::skillOf(player));
    rt.setInputHook([&](engine::Runtime& r) {
        switch (player) {
            case LevelRun::Player::Solver:
                solver.step(r);
                break;
            case LevelRun::Player::Careful:
                careful.step(r);
                break;
            case LevelRun::Player::Novice:
            case LevelRun::Player::Average:
            case LevelRun::Player::Expert:
            case LevelRun::Player::BlindAfterWall:
                human.step(r);
                break;
        }
    });
    rt.loadScene("Proof");

    Play result;
    const long long frames = static_cast<long long>(maxSeconds / LevelRun::kDt + 0.5);
    for (long long i = 0; i < frames && !(cancelled && cancelled()); ++i) {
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
    rt.setInputHook(nullptr);
    result.shots = tracker.shots();
    result.time = result.outcome == Play::Outcome::Solved ? tracker.lastHit() : rt.time().time();
    return result;
}

StarTimeRule::Suggestion StarTimeRule::suggest(const LevelData& level, int plays,
                                               const std::function<bool()>& cancelled,
                                               int threads) {
    LevelData timed = level;
    timed.getStarTime = 1000.0f;  // so the solver's bot plays its quickest route, unhurried
    Suggestion s;
    s.route = play(timed, LevelRun::Player::Solver, 1, kMaxSeconds, cancelled);
    if (!s.routeSolved()) return s;
    std::vector<Play> model(static_cast<size_t>(std::max(plays, 0)));
    std::vector<char> made(model.size(), 0);
    parallelFor(plays, threads, [&](int i) {
        if (cancelled && cancelled()) return;
        model[static_cast<size_t>(i)] = play(timed, LevelRun::Player::Average,
                                             static_cast<uint64_t>(i + 1), kMaxSeconds, cancelled);
        made[static_cast<size_t>(i)] = 1;
    });
    for (size_t i = 0; i < model.size() && made[i]; ++i) {
        ++s.plays;
        if (model[i].outcome == Play::Outcome::Solved) s.solvedTimes.push_back(model[i].time);
    }
    s.starTime = fromPlays(s.solvedTimes, s.route.time, slowestTurnOf(s.route.shots));
    for (double t : s.solvedTimes) s.stars += t < s.starTime ? 1 : 0;
    return s;
}

float StarTimeRule::fromPlays(std::vector<double> solvedTimes, double routeSeconds,
                              double slowestTurn) {
    double t = routeSeconds + 0.5;
    if (!solvedTimes.empty()) {
        std::sort(solvedTimes.begin(), solvedTimes.end());
        // The time within which two solved plays in three finished, but never a whole wasted
        // turn more than a usual play.
        const size_t q = (2 * solvedTimes.size() + 2) / 3 - 1;
        double within = solvedTimes[std::min(q, solvedTimes.size() - 1)];
        if (slowestTurn > 0.0)
            within = std::min(within, solvedTimes[solvedTimes.size() / 2] + 0.5 * slowestTurn);
        t = std::max(t, within);
    }
    return static_cast<float>(std::ceil(t - 1e-9));
}

double StarTimeRule::slowestTurnOf(const std::vector<RouteTracker::Shot>& shots) {
    float slowest = 0.0f;
    for (const RouteTracker::Shot& s : shots)
        if (s.arrowSpeed > 0.0f && (slowest == 0.0f || s.arrowSpeed < slowest))
            slowest = s.arrowSpeed;
    return slowest > 0.0f ? 360.0 / slowest : 0.0;
}
