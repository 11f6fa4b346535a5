#pragma once
// The one rule for a level's star time, and the plays it is measured by.

#include <cstdint>
#include <functional>
#include <vector>

#include "LevelRun.h"
#include "RouteTracker.h"
#include "gameplay/LevelData.h"

/// A level's star time comes from plays of the level record in LevelRun (the editor's game in
/// Test mode, in a runtime of its own: nothing process-wide is touched, so the editor's live
/// proof may measure off the window's thread): the route solver's bot, then
/// kPlays plays of the average player model (game and bot seeds 1..kPlays). It is the time
/// within which the model finished two of every three plays it solved, but no more than its
/// median time plus half a turn of the slowest arrow the route fires from, and at least the
/// route plus half a second, rounded up to a whole second. So the average player earns the star
/// in most of its solved plays, and a play that lets the arrow pass once more than its usual
/// plays do loses it. The level designer, `levels check --json` and the editor's live proof all
/// ask `suggest`; the level's own star time plays no part.
class StarTimeRule {
  public:
    static constexpr int kPlays = 20;
    /// Game time after which an unfinished play has not solved the level.
    static constexpr double kMaxSeconds = 180.0;

    /// One play of the level record by `player`, game and bot seeded by `seed`.
    static LevelRun::Result play(const LevelData& level, LevelRun::Player player, uint64_t seed,
                                 double maxSeconds = kMaxSeconds,
                                 const std::function<bool()>& cancelled = nullptr);

    struct Suggestion {
        float starTime = 0.0f;
        LevelRun::Result route;  ///< the solver bot's play
        int plays = 0;
        std::vector<double> solvedTimes;  ///< of the model's solved plays, in play order
        int stars = 0;                    ///< solved plays within the star time
        bool routeSolved() const { return route.outcome == LevelRun::Outcome::Solved; }
    };
    /// Plays the level; no star time when the solver's bot does not solve it. `plays` below
    /// kPlays is for quick trials (tests) only. Stops between plays once `cancelled` says so.
    /// The model's plays may run on `threads` threads; the figures are the same.
    static Suggestion suggest(const LevelData& level, int plays = kPlays,
                              const std::function<bool()>& cancelled = nullptr, int threads = 1);
    /// The rule on the plays' figures; `slowestTurn` is 0 when not known.
    static float fromPlays(std::vector<double> solvedTimes, double routeSeconds,
                           double slowestTurn = 0.0);
    /// Seconds of one turn of the slowest arrow fired from (0: none).
    static double slowestTurnOf(const std::vector<RouteTracker::Shot>& shots);
};
