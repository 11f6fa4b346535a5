#pragma once
// Finds a route through a level: which clock to hit next and on which frame to press.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "gameplay/GameTypes.h"
#include "gameplay/LevelData.h"

/// Plans shots on a model of the field that follows the game frame by frame: arrows turn by
/// speed x frame time, the bullet advances bulletSpeed x frame time and touches what it
/// overlaps at the start of a frame, the walls reflect it while they stand (from a wall
/// clock's hit for showWallsTime seconds) and it misses once it leaves the view's bounds. A
/// shot counts only when its path passes near the middle of the clock it hits and clear of
/// every other clock, so that a press a little early or late still lands as planned.
///
/// The search tries, from each shooting clock, the earliest shot at every clock it can hit
/// (straight, or off the walls when bounces are allowed), soonest first, and keeps for each
/// situation (clocks left, shooter, bullet series, speeds, walls) the earliest time it was
/// reached. A fill-grid hit ends a route early: the refill is drawn at random in play.
namespace RouteSolver {

struct Clock {
    engine::Vec2 position;
    float radius = 0.0f;     ///< trigger radius
    float tipLength = 0.0f;  ///< from the centre to the arrow's tip
    float angle = 0.0f;      ///< degrees about the view axis; 0 points up
    float speed = 0.0f;      ///< degrees per second
    float turn = -1.0f;      ///< +1 counter-clockwise, -1 clockwise
    ClockType type = ClockType::NORMAL;
    bool turnsWhileWaiting = true;  ///< a normal clock's hand turns; an icon stands
};

/// The field at one moment (frame 0 of the plan).
struct Board {
    std::vector<Clock> clocks;
    int shooter = -1;
    /// The first frame on which the shoot button has effect.
    int firstFrame = 0;
    bool bigSeries = false;
    int bigLeft = 0;
    /// The frame on which standing walls fall; -1 when they are down.
    int wallsUntil = -1;
    float dt = 1.0f / 60.0f;
    float bulletSpeed = 10.0f;
    float bulletRadius = 0.1f;
    float bigBulletScaleUp = 3.0f;
    int bigBulletTime = 5;
    float minRotatingSpeed = 50.0f;
    float maxRotatingSpeed = 300.0f;
    int showWallsTime = 10;

    /// A level as it starts: arrows and hands upright, shooting open after the grow-in
    /// delay, the game manager's default settings.
    static Board fromLevel(const LevelData& level, float dt = 1.0f / 60.0f);
};

/// One planned press. Frames count from the board's frame 0.
struct Shot {
    int frame = 0;
    int target = -1;  ///< index into Board::clocks
    int bounces = 0;
    int hitFrame = 0;
};

struct Options {
    bool bounces = true;
    /// Seconds from frame 0 by which the last clock must be hit.
    double deadline = 180.0;
    /// Search steps (shooting clocks tried) before giving up.
    size_t maxNodes = 4000;
    /// Passes over the presses and clocks that surely change nothing (the arrow points far
    /// from every clock not yet reached, a cast whose answer would be dropped). Off, the plain
    /// search, which must find the very same routes.
    bool pruned = true;
};

struct Route {
    bool found = false;
    /// No route within the deadline exists (the search ran to its end).
    bool exhausted = false;
    /// The route ends at a fill-grid hit; the refill is played live.
    bool endsInRefill = false;
    std::vector<Shot> shots;
    double time = 0.0;  ///< seconds from frame 0 to the last hit
    size_t nodes = 0;
    bool usesBounce() const;
};

/// Where a bullet fired on `frame` from the tip of clock `shooter`'s arrow at `angle` goes,
/// among the clocks marked in `alive` (the shooter itself is passed over).
struct Cast {
    int target = -1;  ///< the clock touched first; -1: a miss
    int bounces = 0;
    int hitFrame = 0;
    /// The path passes near the middle of the target and clear of every other clock, and
    /// no wall falls near the moment the bullet meets it: a press a frame off lands alike.
    bool sure = false;
};
Cast cast(const Board& board, const std::vector<char>& alive, int shooter, float angle, int frame,
          bool big);

Route solve(const Board& board, const Options& options);

/// The route of a level from its start; `needsBounce` of the level check: no straight
/// route makes the star time and a route with a bounce does.
struct Verdict {
    Route route;
    bool needsBounce = false;
};
Verdict prove(const LevelData& level, size_t maxNodes = 4000);

/// The unit direction of an arrow at `angle` degrees.
engine::Vec2 direction(float angle);

}  // namespace RouteSolver
