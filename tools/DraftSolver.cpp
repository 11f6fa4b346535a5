/*
 * Judges a draft in two stages: a count of clocks and shooting clocks, then the plays of
 * StarTimeRule::suggest. The route from those plays decides the verdict, and the human plays and
 * star time are passed on only when it solved the draft.
 */
#include "DraftSolver.h"

#include <algorithm>

#include "LevelChecker.h"

ProofResult DraftSolver::solve(const LevelData& draft, const std::function<bool()>& cancelled) {
    ProofResult result;
    // Collected before the early return, so an invalid draft lists its layout problems too. These
    // problems alone do not change the verdict.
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

    // The route and the star time, from the one rule's plays.
    // The model's plays on a few threads of their own, so the panel's verdict comes soon.
    const StarTimeRule::Suggestion star =
        StarTimeRule::suggest(draft, kHumanPlays, cancelled, kThreads);
    const LevelRun::Result& route = star.route;
    // Copied whatever the outcome, so a draft without a route still shows the shots fired up to
    // the failure.
    for (const RouteTracker::Shot& s : route.shots)
        result.route.push_back({s.t, s.from, s.tip, s.bouncePoints, s.hit, s.to, s.type});
    result.routeTime = route.time;
    if (route.outcome == LevelRun::Outcome::Solved) {
        result.verdict = ProofResult::Verdict::Solvable;
    } else {
        result.verdict = ProofResult::Verdict::NoRoute;
        result.reason =
            route.outcome == LevelRun::Outcome::Lost
                ? "a shot left the field"
                : "still playing after " + std::to_string(static_cast<int>(kMaxSeconds)) + " s";
        return result;
    }
    result.humanPlays = star.plays;
    result.humanSolved = static_cast<int>(star.solvedTimes.size());
    result.suggestedStarTime = star.starTime;
    return result;
}
