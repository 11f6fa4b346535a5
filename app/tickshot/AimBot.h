#pragma once
// A careful player for headless runs: shoots only when the shot would hit a clock.

namespace engine {
class Scene;
}

/// Traces the bullet's path from the arrow's tip along the arrow, reflected by the walls while
/// they stand, and says to fire when it meets a clock before it leaves the field.
class AimBot {
public:
    /// True when a shot fired now would hit a clock first.
    static bool wouldHit(const engine::Scene& scene);
};
