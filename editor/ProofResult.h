#pragma once
// What the live proof found for one draft: a route of shots that hits every clock, or none.

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "gameplay/GameTypes.h"

/// One shot of a route, in world units and seconds of game time from the start of the test.
struct RouteShot {
    double t = 0.0;
    engine::Vec2 from;  ///< centre of the firing clock
    engine::Vec2 tip;   ///< where the bullet left the arrow
    /// Where the bullet bounced off the walls on its way, in order.
    std::vector<engine::Vec2> bounces;
    bool hit = false;
    engine::Vec2 to;  ///< centre of the clock hit
    ClockType type = ClockType::NORMAL;
};

struct ProofResult {
    enum class Verdict {
        Solvable,  ///< the route hits every clock
        NoRoute,   ///< no route found within the time allowed (or a shot missed)
        Invalid,   ///< the draft cannot be played (fewer than 2 clocks, not one shooting clock)
    };
    Verdict verdict = Verdict::NoRoute;
    std::vector<RouteShot> route;
    /// Game time of the last hit (solvable), else of the end of the try.
    double routeTime = 0.0;
    /// A star time a player can earn: from plays of a model of a person, whole seconds.
    float suggestedStarTime = 0.0f;
    /// Of those plays, how many there were and how many solved the draft.
    int humanPlays = 0;
    int humanSolved = 0;
    /// Faults of the layout that do not stop a play (a clock outside the field, overlaps).
    std::vector<std::string> problems;
    /// Why the draft could not be played or no route was found.
    std::string reason;

    bool solvable() const { return verdict == Verdict::Solvable; }
    /// "solvable in 3 shots, route 2.4 s, suggested star time 7 s", or "no route found: ...".
    std::string summary() const;
};
