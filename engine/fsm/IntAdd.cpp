#include "engine/fsm/IntAdd.h"

#include "engine/fsm/Settings.h"

namespace engine::fsm {

void IntAdd::reset() {
    variable.reset();
    add = 1;
    everyFrame = false;
}

void IntAdd::settings(Settings& s) {
    s.variable("variable", variable);
    s.value("add", add);
    s.value("everyFrame", everyFrame);
}

void IntAdd::onEnter() {
    apply();
    if (!everyFrame) finish();
}

void IntAdd::onUpdate() { apply(); }

void IntAdd::apply() {
    // Wraps like the 32-bit counters of the platform instead of overflowing into undefined.
    if (variable)
        variable->value = static_cast<int32_t>(static_cast<uint32_t>(variable->value) +
                                               static_cast<uint32_t>(add));
}

}  // namespace engine::fsm
