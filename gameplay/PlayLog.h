#pragma once
// What follows the presses and the states of a play: a service the program sets (replays).

#include "gameplay/GameTypes.h"

namespace engine {
class Runtime;
}

/// Told of every press of the shoot button that reaches the game manager and of every change
/// of its state, in the play scene (not in the editor's play-test). Set on the runtime's
/// services as PlayLog; a run without one keeps no replays.
class PlayLog {
  public:
    virtual ~PlayLog() = default;
    /// The game manager is created: from here on the play draws its random numbers (what
    /// was built before it, such as services kept from an earlier scene, may differ).
    virtual void managerCreated(engine::Runtime& runtime) = 0;
    /// A press of the shoot button; false refuses it (while a replay plays, the player's own
    /// presses do nothing).
    virtual bool shootPressed(engine::Runtime& runtime) = 0;
    virtual void stateChanged(engine::Runtime& runtime, GameState state) = 0;
};
