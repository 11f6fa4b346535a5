/*
 * Fills a state's action list and its table of transitions, and finds the target of an event by
 * its exact name.
 */
#include "engine/fsm/State.h"

namespace engine::fsm {

void State::append(std::unique_ptr<Action> action) {
    // Copies the machine pointer as it is now, so the state must already belong to its machine;
    // addState() sees to that.
    action->fsm_ = machine_;
    actions_.push_back(std::move(action));
}

void State::addTransition(const std::string& event, const std::string& toState) {
    for (Transition& t : transitions_)
        if (t.event == event) {
            t.toState = toState;
            return;
        }
    transitions_.push_back({event, toState});
}

// The result points into transitions_, so adding a transition can invalidate it.
const std::string* State::target(const std::string& event) const {
    for (const Transition& t : transitions_)
        if (t.event == event) return &t.toState;
    return nullptr;
}

}  // namespace engine::fsm
