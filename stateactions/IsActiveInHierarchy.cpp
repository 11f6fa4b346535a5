/*
 * Runs the same test through DoIsObjectActive on entry and again on each update while the action
 * is still running; onEnter finishes it after the first test unless everyFrame is set.
 */
#include "stateactions/IsActiveInHierarchy.h"

#include "engine/core/Object.h"
#include "engine/fsm/Settings.h"

void IsActiveInHierarchy::reset() {
    targetObject = engine::fsm::Target::owner();
    isActive.clear();
    isNotActive.clear();
    storeResult.reset();
    everyFrame = false;
}

void IsActiveInHierarchy::settings(engine::fsm::Settings& s) {
    s.target("targetObject", targetObject);
    s.event("isActive", isActive);
    s.event("isNotActive", isNotActive);
    s.variable("storeResult", storeResult);
    s.value("everyFrame", everyFrame);
}

void IsActiveInHierarchy::onEnter() {
    DoIsObjectActive();
    if (!everyFrame) finish();
}

void IsActiveInHierarchy::onUpdate() { DoIsObjectActive(); }

void IsActiveInHierarchy::DoIsObjectActive() {
    engine::Object* o = resolve(targetObject);
    resolved_ = engine::Ref<engine::Object>(o);
    if (!o) return;
    const bool active = o->activeInHierarchy();
    // The result variable is optional: without one the event is still sent.
    if (storeResult) storeResult->value = active;
    sendEvent(active ? isActive : isNotActive);
}
