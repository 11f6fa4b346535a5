#pragma once
// The level checker's player: follows the route solver's plan, shot by shot.

#include "BoardReader.h"

namespace engine {
class Runtime;
}

/// Each time a clock takes over the shooting, plans a route through the clocks left from the
/// live field (bounces allowed, the star time first, any time when the star is out of reach)
/// and presses on the frame of its first shot. It only fires shots the solver is sure of.
class SolverBot {
  public:
    /// `maxSeconds`: game time after which the play is given up (the plan's last resort).
    explicit SolverBot(double maxSeconds) : maxSeconds_(maxSeconds) {}

    /// Called in the input step of every frame; true in the frame it presses.
    bool step(engine::Runtime& runtime);

  private:
    BoardReader reader_;
    double maxSeconds_;
    int pressIn_ = -1;    ///< frames until the planned press; -1: nothing planned
    int waitFrames_ = 0;  ///< frames before planning again after finding nothing
};
