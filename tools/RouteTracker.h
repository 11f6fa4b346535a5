#pragma once
// The route of a play, read from its event stream: the shots, where they came from and what
// they hit.

#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Telemetry.h"
#include "gameplay/GameTypes.h"

namespace engine {
class Runtime;
}

/// Follows one run's events (hand it each event of the run's stream). Clocks are known by
/// their ids: where they stand in the scene, or where their "clock" event created them; shots,
/// bounces and hits name those ids.
class RouteTracker {
  public:
    /// One shot of a play: fired at `t` (seconds of game time since the scene load) from the
    /// clock at `from`; `hit` tells whether it touched the clock at `to` of `type`.
    struct Shot {
        double t = 0.0;
        engine::Vec2 from;        ///< centre of the firing clock
        engine::Vec2 tip;         ///< where the bullet left the arrow
        float arrowSpeed = 0.0f;  ///< degrees per second of the firing arrow
        bool hit = false;
        int bounces = 0;  ///< walls the bullet bounced off before it landed
        /// Where the bullet was at each of those bounces, in order.
        std::vector<engine::Vec2> bouncePoints;
        double hitT = 0.0;
        engine::Vec2 to;  ///< centre of the clock hit
        /// Scale the clock hit was created at (0 when no "clock" event named it).
        float targetScale = 0.0f;
        ClockType type = ClockType::NORMAL;
    };

    explicit RouteTracker(engine::Runtime& runtime) : runtime_(runtime) {}

    void onEvent(const engine::Telemetry::Event& event);

    const std::vector<Shot>& shots() const { return shots_; }
    /// Game time of the last hit (0 before the first).
    double lastHit() const { return lastHit_; }

  private:
    struct Known {
        engine::Vec2 position;
        float scale = 0.0f;
    };

    engine::Runtime& runtime_;
    std::map<uint64_t, Known> clocks_;
    std::vector<Shot> shots_;
    double lastHit_ = 0.0;
};
