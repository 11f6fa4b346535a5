#include "engine/fsm/WaitSeconds.h"

#include "engine/core/Time.h"
#include "engine/fsm/Settings.h"
#include "engine/fsm/StateMachine.h"

namespace engine::fsm {

void WaitSeconds::reset() {
    time = 1.0f;
    finishEvent.clear();
}

void WaitSeconds::settings(Settings& s) {
    s.value("time", time);
    s.event("finishEvent", finishEvent);
}

void WaitSeconds::onEnter() {
    elapsed_ = 0.0;
    if (time <= 0.0f) done();
}

void WaitSeconds::onUpdate() {
    elapsed_ += fsm().time().deltaTime();
    // Summed in double with a margin, so that 60 frames of 1/60 s make one second.
    if (elapsed_ + 1e-6 >= static_cast<double>(time)) done();
}

void WaitSeconds::done() {
    finish();
    sendEvent(finishEvent);
}

}  // namespace engine::fsm
