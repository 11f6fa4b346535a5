#pragma once
// A careful player for headless runs: shoots when the shot would hit a clock.

#include <cstdint>

#include "engine/core/Random.h"

namespace engine {
class Runtime;
class Scene;
}  // namespace engine

/// Aims like a player: it watches the turning arrow, decides to shoot when the straight path
/// from the arrow's tip would meet a clock before leaving the field, and presses the shoot
/// button after its reaction time, aiming ahead by that time. Now and then it presses a frame
/// early or late (drawn from its own generator, so the game's random numbers stay untouched),
/// which on a fast arrow can make it miss, as a person would.
class AimBot {
  public:
    struct Skill {
        int reactionFrames = 0;   ///< frames from decision to press
        float slipChance = 0.0f;  ///< chance that the press comes one frame early or late
    };
    static constexpr Skill kCarefulPlayer{6, 0.2f};

    AimBot(uint64_t seed, Skill skill) : random_(seed ^ 0x9e3779b97f4a7c15ULL), skill_(skill) {}

    /// Called in the input step of every frame; presses the scene's shoot button when its shot
    /// is due. Returns true in the frame it presses.
    bool step(engine::Runtime& runtime);

    /// True when a shot fired `lookAhead` seconds from now (the arrow turned on by then) would
    /// hit a clock first.
    static bool wouldHit(const engine::Scene& scene, float lookAhead = 0.0f);

  private:
    engine::Random random_;
    Skill skill_;
    int framesToPress_ = -1;  ///< -1: no shot planned
};
