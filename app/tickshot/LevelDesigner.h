#pragma once
// Makes the quest levels: a teaching run of hand-laid levels, then generated ones that grow.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "LevelRun.h"
#include "gameplay/LevelData.h"

/// The way the shipped levels were made. The first levels teach one idea each (aiming, the
/// hand-over, timing, distance, small targets, a clock in the way, both turning directions,
/// then each special clock alone); the rest are drawn from a difficulty curve (more clocks,
/// faster and mixed hands, smaller clocks, more specials) in one of several layouts, with the
/// fill-grid clock as a rare late twist. Every candidate is played by the exact bot in a fresh
/// run; one it does not solve in good time is drawn again. Of the candidates for a level the
/// one whose hardness is nearest the curve is kept, unless careful-player plays of it take
/// much longer than the exact route (luck would decide the star); then the next one.
///
/// Star time: the longest of the exact route, the routes of other refills of a fill-grid
/// level, the route with the special clocks taken as normal ones (as a player who leaves them
/// alone would play) and the careful plays, times 1.5 plus 3 s, rounded up to a whole second.
class LevelDesigner {
  public:
    // Where clocks may stand (centres; edges clear of the shoot button and the top band), and
    // the room left between two clocks' edges.
    static constexpr float kMaxX = 2.3f;
    static constexpr float kMinY = -3.2f;
    static constexpr float kMaxY = 3.6f;
    static constexpr float kMinEdgeY = -3.45f;
    static constexpr float kMaxEdgeY = 4.0f;
    static constexpr float kGap = 0.15f;

    struct Options {
        int count = 100;
        uint64_t seed = 1;
        /// Layouts tried for each generated level.
        int candidates = 6;
        /// Careful-player plays of a candidate (one bot seed each).
        int carefulPlays = 5;
        /// Told one line per level made (may be empty).
        std::function<void(const std::string&)> progress;
    };

    struct Design {
        LevelData level;
        std::string idea;         ///< what the level teaches or asks
        LevelRun::Result route;   ///< the bot's play, as the level checker sees it
        double timedRoute = 0.0;  ///< the route time the star time was made from
        double hardness = 0.0;
        /// Plays by the careful-player bot (AimBot::kCarefulPlayer, one seed each): how many
        /// solved the level, and the fastest and slowest of those (-1 and 0: none).
        int carefulPlays = 0;
        int carefulSolved = 0;
        double carefulTime = -1.0;
        double slowestCareful = 0.0;
    };

    /// Levels 1..count. Throws SessionError when no run can be built (no project root).
    static std::vector<Design> design(const Options& options);

    /// ceil(route * 1.5 + 3).
    static float starTimeFor(double routeSeconds);
    /// How hard the bot's route is for a player: the mean over its shots of log2 of one over
    /// the time window in which the arrow points at the clock it hit, plus half of log2 of the
    /// number of shots. About 1 for a slow arrow at a near clock, 5 and more for fast arrows
    /// at small, far clocks.
    static double hardness(const LevelRun::Result& route);
    /// The layout rules of the designed levels: exactly one shooting clock, at least 2 clocks,
    /// centres within |x| <= kMaxX and kMinY <= y <= kMaxY, edges within kMinEdgeY..kMaxEdgeY,
    /// scales 0.4..0.7, edges of two clocks kGap apart at least.
    static std::vector<std::string> layoutFaults(const LevelData& level);
};
