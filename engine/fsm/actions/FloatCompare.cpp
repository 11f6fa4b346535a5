/*
 * Compares a float variable with a fixed number and sends one of three events, once at entry or
 * again on each update with everyFrame.
 */
#include "engine/fsm/actions/FloatCompare.h"

#include <cmath>

#include "engine/fsm/Settings.h"

namespace engine::fsm {

void FloatCompare::reset() {
    float1.reset();
    float2 = 0.0f;
    tolerance = 0.0f;
    equal.clear();
    lessThan.clear();
    greaterThan.clear();
    everyFrame = false;
}

void FloatCompare::settings(Settings& s) {
    s.variable("float1", float1);
    s.value("float2", float2);
    s.value("tolerance", tolerance);
    s.event("equal", equal);
    s.event("lessThan", lessThan);
    s.event("greaterThan", greaterThan);
    s.value("everyFrame", everyFrame);
}

void FloatCompare::onEnter() {
    compare();
    if (!everyFrame) finish();
}

void FloatCompare::onUpdate() { compare(); }

void FloatCompare::compare() {
    float a = float1 ? float1->value : 0.0f;
    // The tolerance is inclusive and tested first: with float2 at 5 and a tolerance of 0.5, 5.5 is
    // equal and 5.75 is greater. NaN fails both tests and ends in greaterThan.
    if (std::fabs(a - float2) <= tolerance)
        sendEvent(equal);
    else if (a < float2)
        sendEvent(lessThan);
    else
        sendEvent(greaterThan);
}

}  // namespace engine::fsm
