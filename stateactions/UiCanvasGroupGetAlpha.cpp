/*
 * Reads the target's canvas group on entry, and on later updates too while everyFrame keeps the
 * action running.
 */
#include "stateactions/UiCanvasGroupGetAlpha.h"

#include "engine/fsm/Settings.h"

void UiCanvasGroupGetAlpha::reset() {
    targetObject = engine::fsm::Target::owner();
    alpha.reset();
    everyFrame = false;
}

void UiCanvasGroupGetAlpha::settings(engine::fsm::Settings& s) {
    s.target("targetObject", targetObject);
    s.variable("alpha", alpha);
    s.value("everyFrame", everyFrame);
}

void UiCanvasGroupGetAlpha::onEnter() {
    DoGetValue();
    if (!everyFrame) finish();
}

void UiCanvasGroupGetAlpha::onUpdate() { DoGetValue(); }

void UiCanvasGroupGetAlpha::DoGetValue() {
    // The order matters: cached() is read only after updateCache has accepted the resolved target.
    if (updateCache(resolve(targetObject)) && alpha) alpha->value = cached()->alpha;
}
