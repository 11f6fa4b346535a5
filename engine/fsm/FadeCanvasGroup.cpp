/*
 * Moves a canvas group's alpha along a straight line from its value at entry to `to`; entry and
 * updates both go through step().
 */
#include "engine/fsm/FadeCanvasGroup.h"

#include "engine/core/Time.h"
#include "engine/fsm/Settings.h"
#include "engine/fsm/StateMachine.h"

namespace engine::fsm {

void FadeCanvasGroup::reset() {
    targetObject = Target::owner();
    to = 1.0f;
    time = 1.0f;
    finishEvent.clear();
}

void FadeCanvasGroup::settings(Settings& s) {
    s.target("targetObject", targetObject);
    s.value("to", to);
    s.value("time", time);
    s.event("finishEvent", finishEvent);
}

void FadeCanvasGroup::onEnter() {
    elapsed_ = 0.0f;
    // Without a group the fade still runs its time and sends its event.
    from_ = updateCache(resolve(targetObject)) ? cached()->alpha : to;
    step(0.0f);
}

void FadeCanvasGroup::onUpdate() { step(elapsed_ + fsm().time().deltaTime()); }

void FadeCanvasGroup::step(float elapsed) {
    elapsed_ = elapsed;
    float k = time > 0.0f ? elapsed_ / time : 1.0f;
    if (k > 1.0f) k = 1.0f;
    // From 0.2 to 1 over 2 seconds, at 0.5 seconds: k is 0.25 and alpha 0.4.
    if (updateCache(resolve(targetObject))) cached()->alpha = from_ + (to - from_) * k;
    if (k >= 1.0f) {
        finish();
        sendEvent(finishEvent);
    }
}

}  // namespace engine::fsm
