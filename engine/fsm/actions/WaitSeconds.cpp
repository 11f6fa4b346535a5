/*
 * Adds up frame times after entry and, once they reach the set time, finishes and sends the finish
 * event.
 */
#include "engine/fsm/actions/WaitSeconds.h"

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
    // The same action object serves every entry, so the count must start again.
    elapsed_ = 0.0f;
    if (time <= 0.0f) done();
}

void WaitSeconds::onUpdate() {
    elapsed_ += fsm().time().deltaTime();
    if (elapsed_ >= time) done();
}

void WaitSeconds::done() {
    finish();
    sendEvent(finishEvent);
}

}  // namespace engine::fsm
