/*
 * Gates each press through the button's own state and its canvas groups, then runs one listener
 * list.
 */
#include "engine/ui/Button.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

bool Button::pressable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    // Starts at the button's own object, so a group there counts too.
    for (const Object* o = &object(); o; o = o->parent())
        if (auto* g = o->get<CanvasGroup>())
            if (!g->interactable) return false;
    return true;
}

bool Button::click() {
    if (!pressable()) {
        // A hidden or disabled button stays silent, without refusal.
        if (isActiveAndEnabled()) {
            auto refusals = refusalListeners_;
            for (auto& l : refusals) l();
        }
        return false;
    }
    lastPress_ = runtime().time().realTimeSinceStart();
    auto listeners = listeners_;  // a listener may load a scene or add listeners
    for (auto& l : listeners) l();
    return true;
}

}  // namespace engine
