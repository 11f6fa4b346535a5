#pragma once
// The seconds an endless game has been played, for the elapsed-time machine to show.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class GameManager;
namespace engine::fsm {
class StateMachine;
}

/// Adds the frame time while `gameManager`'s game goes on (not after a miss or the level's end,
/// and again after a retry of the last shot) and writes the whole seconds into the int variable
/// "seconds" of `machine` when they change. Counted from the game's own time, so no second is ever
/// lost to the frame that ends it.
class ElapsedGameTime : public engine::Component {
  public:
    engine::Ref<GameManager> gameManager;
    engine::Ref<engine::fsm::StateMachine> machine;

    double seconds() const { return seconds_; }

  protected:
    void onUpdate() override;

  private:
    double seconds_ = 0.0;
    int written_ = 0;
    const engine::fsm::StateMachine* writtenTo_ = nullptr;  ///< none written yet
};
