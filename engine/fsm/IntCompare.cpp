/*
 * Orders an integer variable against a number for CompareAction.
 */
#include "engine/fsm/IntCompare.h"

#include "engine/fsm/Settings.h"

namespace engine::fsm {

void IntCompare::resetOperands() {
    integer1.reset();
    integer2 = 0;
}

void IntCompare::operandSettings(Settings& s) {
    s.variable("integer1", integer1);
    s.value("integer2", integer2);
}

// An unbound variable counts as 0. Comparing instead of subtracting avoids overflow for operands
// far apart.
int IntCompare::order() const {
    const int32_t a = integer1 ? integer1->value : 0;
    if (a == integer2) return 0;
    return a < integer2 ? -1 : 1;
}

}  // namespace engine::fsm
