/*
 * Adds up game time after the state is entered and, once the delay is reached, finishes the action
 * and sends its event to the machine.
 */
#include "engine/fsm/SendEvent.h"

#include "engine/core/Time.h"
#include "engine/fsm/Settings.h"
#include "engine/fsm/StateMachine.h"

namespace engine::fsm {

void SendEvent::reset() {
    sendEvent.clear();
    delay = 0.0f;
}

void SendEvent::settings(Settings& s) {
    s.event("sendEvent", sendEvent);
    s.value("delay", delay);
}

void SendEvent::onEnter() {
    elapsed_ = 0.0;
    if (delay <= 0.0f) send();
}

void SendEvent::onUpdate() {
    elapsed_ += fsm().time().deltaTime();
    // The small margin absorbs rounding in the sum, which could otherwise put the event one frame
    // late.
    if (elapsed_ + 1e-6 >= static_cast<double>(delay)) send();
}

void SendEvent::send() {
    // Finished first: the event may leave the state at once.
    finish();
    Action::sendEvent(sendEvent);
}

}  // namespace engine::fsm
