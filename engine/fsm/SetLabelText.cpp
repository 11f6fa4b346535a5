/*
 * Copies a string variable into a label's text, once at entry or again on each update while
 * everyFrame is set.
 */
#include "engine/fsm/SetLabelText.h"

#include "engine/fsm/Settings.h"

namespace engine::fsm {

void SetLabelText::reset() {
    targetObject = Target::owner();
    text.reset();
    everyFrame = false;
}

void SetLabelText::settings(Settings& s) {
    s.target("targetObject", targetObject);
    s.variable("text", text);
    s.value("everyFrame", everyFrame);
}

void SetLabelText::onEnter() {
    apply();
    if (!everyFrame) finish();
}

void SetLabelText::onUpdate() { apply(); }

void SetLabelText::apply() {
    // An unset variable skips the object lookup and leaves the label as it was.
    if (text && updateCache(resolve(targetObject))) cached()->text = text->value;
}

}  // namespace engine::fsm
