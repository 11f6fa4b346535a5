#pragma once
// What a bot sees of the field: the clocks as a board for the route solver, and the walls.

#include <optional>

#include "tools/RouteSolver.h"

namespace engine {
class Runtime;
}

/// Reads the live play field into a RouteSolver::Board (frame 0 = the current frame) and keeps
/// track of the walls, whose fall the scene does not show in advance: they stand for the game
/// manager's showWallsTime from the moment they rise.
class BoardReader {
  public:
    /// Called once per frame, before `board`.
    void observe(engine::Runtime& runtime);
    /// The field now, when a shot can be fired (shooting open, a shooting clock, no end yet).
    std::optional<RouteSolver::Board> board(engine::Runtime& runtime) const;
    /// Presses the scene's shoot button; true when it was there to press.
    static bool pressShoot(engine::Runtime& runtime);

  private:
    double wallsRose_ = -1.0;  ///< game time the standing walls rose; -1: they are down
};
