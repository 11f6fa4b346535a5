/*
 * Measures a star time by playing a level: one solver play gives the route time, then seeded model
 * plays give a spread of finish times. The route play comes first because its time and arrow
 * speeds feed the final formula, and nothing more is played if it fails.
 */
#include "StarTimeRule.h"

#include <algorithm>
#include <cmath>

#include "ParallelFor.h"

LevelRun::Result StarTimeRule::play(const LevelData& level, LevelRun::Player player, uint64_t seed,
                                    double maxSeconds, const std::function<bool()>& cancelled) {
    return LevelRun(level, seed).play(maxSeconds, player, seed, cancelled);
}

StarTimeRule::Suggestion StarTimeRule::suggest(const LevelData& level, int plays,
                                               const std::function<bool()>& cancelled,
                                               int threads) {
    LevelData timed = level;
    // Works on a copy, so the caller's level keeps its own star time.
    timed.getStarTime = 1000.0f;  // so the solver's bot plays its quickest route, unhurried
    Suggestion s;
    s.route = play(timed, LevelRun::Player::Solver, 1, kMaxSeconds, cancelled);
    if (!s.routeSolved()) return s;
    std::vector<LevelRun::Result> model(static_cast<size_t>(std::max(plays, 0)));
    // One char per play lets each thread write its own element; vector<bool> packs bits, and
    // neighbouring writes would race.
    std::vector<char> made(model.size(), 0);
    parallelFor(plays, threads, [&](int i) {
        if (cancelled && cancelled()) return;
        // The seed depends on the index alone, so thread scheduling does not change which plays
        // are made.
        model[static_cast<size_t>(i)] = play(timed, LevelRun::Player::Average,
                                             static_cast<uint64_t>(i + 1), kMaxSeconds, cancelled);
        made[static_cast<size_t>(i)] = 1;
    });
    // Stops at the first play not made, so after a cancel only the unbroken run from seed 1
    // counts, even if later plays finished.
    for (size_t i = 0; i < model.size() && made[i]; ++i) {
        ++s.plays;
        if (model[i].outcome == LevelRun::Outcome::Solved) s.solvedTimes.push_back(model[i].time);
    }
    s.starTime = fromPlays(s.solvedTimes, s.route.time, slowestTurnOf(s.route.shots));
    // Strictly less: a play ending exactly on the star time earns no star.
    for (double t : s.solvedTimes) s.stars += t < s.starTime ? 1 : 0;
    return s;
}

// Takes the times by value because it sorts them, leaving the caller's list in play order. With no
// solved plays, the route plus half a second decides alone.
float StarTimeRule::fromPlays(std::vector<double> solvedTimes, double routeSeconds,
                              double slowestTurn) {
    double t = routeSeconds + 0.5;
    if (!solvedTimes.empty()) {
        std::sort(solvedTimes.begin(), solvedTimes.end());
        // The time within which two solved plays in three finished, but never a whole wasted
        // turn more than a usual play.
        const size_t q = (2 * solvedTimes.size() + 2) / 3 - 1;
        // The index is two thirds of the count, rounded up, less one: 20 plays give 13, the 14th
        // fastest.
        double within = solvedTimes[std::min(q, solvedTimes.size() - 1)];
        if (slowestTurn > 0.0)
            within = std::min(within, solvedTimes[solvedTimes.size() / 2] + 0.5 * slowestTurn);
        t = std::max(t, within);
    }
    // The tiny subtraction keeps rounding noise just above a whole second from adding another:
    // 12.0000000001 gives 12, while 12.2 gives 13.
    return static_cast<float>(std::ceil(t - 1e-9));
}

// Shots with arrow speed 0 are skipped, as their speed is unknown. Speeds of 90 and 120 give 360 /
// 90 = 4 seconds.
double StarTimeRule::slowestTurnOf(const std::vector<RouteTracker::Shot>& shots) {
    float slowest = 0.0f;
    for (const RouteTracker::Shot& s : shots)
        if (s.arrowSpeed > 0.0f && (slowest == 0.0f || s.arrowSpeed < slowest))
            slowest = s.arrowSpeed;
    return slowest > 0.0f ? 360.0 / slowest : 0.0;
}
