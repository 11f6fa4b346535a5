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
    // Written when the whole seconds move: the variable is found by name once a second.
    const int whole = static_cast<int>(std::floor(seconds_ + 1e-6));
    engine::fsm::StateMachine* m = machine.get();
    if (m && (whole != written_ || m != writtenTo_)) {
        m->variable<engine::fsm::IntVar>("seconds")->value = whole;
        written_ = whole;
        writtenTo_ = m;
    }
}
