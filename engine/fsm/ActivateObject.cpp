/*
 * Sets an object's active flag on entry and finishes at once; the exit hook can set the opposite.
 */
#include "engine/fsm/ActivateObject.h"

#include "engine/core/Object.h"
#include "engine/fsm/Settings.h"

namespace engine::fsm {

void ActivateObject::reset() {
    targetObject = Target::owner();
    activate = true;
    resetOnExit = false;
}

void ActivateObject::settings(Settings& s) {
    s.target("targetObject", targetObject);
    s.value("activate", activate);
    s.value("resetOnExit", resetOnExit);
}

void ActivateObject::onEnter() {
    if (Object* o = resolve(targetObject)) o->setActive(activate);
    finish();
}

// Works from the setting, not a remembered state: with `activate` true the object ends up inactive
// even if it was active before entry.
void ActivateObject::onExit() {
    if (!resetOnExit) return;
    if (Object* o = resolve(targetObject)) o->setActive(!activate);
}

}  // namespace engine::fsm
