/*
 * Turns the sign of the subclass's order() into one of three events; subclasses supply only the
 * operands and that ordering.
 */
#include "engine/fsm/CompareAction.h"

#include "engine/fsm/Settings.h"

namespace engine::fsm {

void CompareAction::reset() {
    resetOperands();
    equal.clear();
    lessThan.clear();
    greaterThan.clear();
    everyFrame = false;
}

void CompareAction::settings(Settings& s) {
    operandSettings(s);
    s.event("equal", equal);
    s.event("lessThan", lessThan);
    s.event("greaterThan", greaterThan);
    s.value("everyFrame", everyFrame);
}

void CompareAction::onEnter() {
    compare();
    if (!everyFrame) finish();
}

// Reached only with `everyFrame`. The event goes out again on each update, not just when the
// result changes.
void CompareAction::onUpdate() { compare(); }

void CompareAction::compare() {
    const int o = order();
    if (o == 0)
        sendEvent(equal);
    else if (o < 0)
        sendEvent(lessThan);
    else
        sendEvent(greaterThan);
}

}  // namespace engine::fsm
