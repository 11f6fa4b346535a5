/*
 * Chooses one of three events by comparing an integer variable with a fixed number, at entry and,
 * with everyFrame, on each update.
 */
#include "engine/fsm/actions/IntCompare.h"

#include "engine/fsm/Settings.h"

namespace engine::fsm {

void IntCompare::reset() {
    integer1.reset();
    integer2 = 0;
    equal.clear();
    lessThan.clear();
    greaterThan.clear();
    everyFrame = false;
}

void IntCompare::settings(Settings& s) {
    s.variable("integer1", integer1);
    s.value("integer2", integer2);
    s.event("equal", equal);
    s.event("lessThan", lessThan);
    s.event("greaterThan", greaterThan);
    s.value("everyFrame", everyFrame);
}

void IntCompare::onEnter() {
    // The event takes effect after this hook returns, so finish() still runs in the same state.
    compare();
    if (!everyFrame) finish();
}

void IntCompare::onUpdate() { compare(); }

void IntCompare::compare() {
    // An unset variable counts as 0, so with integer2 at 3 it sends lessThan.
    int32_t a = integer1 ? integer1->value : 0;
    if (a == integer2)
        sendEvent(equal);
    else if (a < integer2)
        sendEvent(lessThan);
    else
        sendEvent(greaterThan);
}

}  // namespace engine::fsm
