/*
 * Restarts the hint timer when a drag begins, if it still exists.
 */
#include "scenes/IdleHintReset.h"

void IdleHintReset::onBeginDrag(const engine::PointerEvent& /*event*/) {
    if (engine::Object* timer = hintTimer.get()) {
        timer->setActive(false);
        timer->setActive(true);
    }
}
