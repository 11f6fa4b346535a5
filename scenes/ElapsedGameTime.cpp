#include "scenes/ElapsedGameTime.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/fsm/StateMachine.h"
#include "gameplay/GameManager.h"

void ElapsedGameTime::onUpdate() {
    const GameManager* gm = gameManager.get();
    if (!gm || gm->gameOver || gm->passLevel) return;
    seconds_ += time().deltaTime();
    // A margin, so that 60 frames of 1/60 s make one second.
    if (engine::fsm::StateMachine* m = machine.get())
        m->variable<engine::fsm::IntVar>("seconds")->value =
            static_cast<int>(std::floor(seconds_ + 1e-6));
}
