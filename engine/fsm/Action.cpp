/*
 * Links an action to its state machine: the machine supplies the owner object and receives the
 * action's events.
 */
#include "engine/fsm/Action.h"

#include "engine/core/Object.h"
#include "engine/fsm/StateMachine.h"

namespace engine::fsm {

Object& Action::owner() const { return fsm_->object(); }

Object* Action::resolve(const Target& target) const {
    switch (target.kind) {
        case Target::Kind::Owner:
            return &owner();
        case Target::Kind::Chosen:
            return target.object.get();
        case Target::Kind::None:
            break;
    }
    // `None` ends here, so callers must be ready for null.
    return nullptr;
}

void Action::sendEvent(const std::string& event) const {
    // An empty name sends nothing.
    if (!event.empty()) fsm_->sendEvent(event);
}

}  // namespace engine::fsm
