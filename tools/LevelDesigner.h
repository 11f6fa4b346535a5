#pragma once
// Makes the quest levels: a teaching run of hand-laid levels, then generated ones that grow.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "LevelRun.h"
#include "StarTimeRule.h"
#include "gameplay/LevelData.h"

/// The way the shipped levels were made. The first levels teach one idea each (aiming, the
/// hand-over, timing, distance, small targets, a clock in the way, both turning directions),
/// then each special clock comes alone, a few levels apart, then the first bounce puzzle and,
/// later, the fill-grid twist. The other levels are drawn from a difficulty curve (more clocks,
/// faster and mixed hands, smaller clocks, more of the specials met so far) in one of several
/// layouts, with a bounce puzzle every eleventh level. A candidate must be solved by the route
/// solver's bot in good time, be no near copy of a level made before, and be solved by the
/// average player model (HumanBot) in a third of its plays at least; of the candidates for a
/// level the one nearest the curve is kept. Last, the levels free to move are ordered so that
/// neither the hardness nor the model's solve rate falls from one band of ten levels to the next.
/// Star times come from StarTimeRule, on the same plays.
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
        int count = 150;
        uint64_t seed = 1;
        /// Layouts tried for each generated level.
        int candidates = 3;
        /// Plays of the human model per candidate (one game and bot seed each).
        int humanPlays = StarTimeRule::kPlays;
        /// Threads the model's plays may run on (the levels come out the same).
        int threads = 1;
        /// Told one line per level made (may be empty).
        std::function<void(const std::string&)> progress;
    };

    struct Design {
        LevelData level;
        std::string idea;        ///< what the level teaches or asks
        LevelRun::Result route;  ///< the bot's play, as the level checker sees it
        double hardness = 0.0;
        /// The human model's plays: how many, how many solved it, and how many of those
        /// within the star time.
        int humanPlays = 0;
        int humanSolved = 0;
        int humanStars = 0;
        bool needsBounce = false;
        /// A bank shot: the quickest route takes one clock off a wall.
        bool bankShot = false;
        /// Placed where its idea is taught; the other levels are ordered by the curve.
        bool pinned = false;
        /// The first level number it may move to (the band that brings its idea).
        int earliest = 0;
        double humanSolveRate() const;
        double humanStarRate() const;
    };

    /// Levels 1..count. Throws SessionError when no run can be built (no project root).
    static std::vector<Design> design(const Options& options);

    /// One line about a made level.
    static std::string describe(const Design& design);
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
