/*
 * Orders a float variable against a number for CompareAction.
 */
#include "engine/fsm/FloatCompare.h"

#include <cmath>

#include "engine/fsm/Settings.h"

namespace engine::fsm {

void FloatCompare::resetOperands() {
    float1.reset();
    float2 = 0.0f;
    tolerance = 0.0f;
}

void FloatCompare::operandSettings(Settings& s) {
    s.variable("float1", float1);
    s.value("float2", float2);
    s.value("tolerance", tolerance);
}

int FloatCompare::order() const {
    const float a = float1 ? float1->value : 0.0f;
    if (std::fabs(a - float2) <= tolerance) return 0;
    return a < float2 ? -1 : 1;
}

}  // namespace engine::fsm
