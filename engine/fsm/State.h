#pragma once
// One state of a machine: its ordered actions and its transitions on events.

#include <memory>
#include <string>
#include <vector>

#include "engine/fsm/Action.h"

namespace engine::fsm {

/// An event that leads to a state (by name; checked when the machine is built).
struct Transition {
    std::string event;
    std::string toState;
};

class State {
  public:
    explicit State(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    const std::vector<std::unique_ptr<Action>>& actions() const { return actions_; }
    const std::vector<Transition>& transitions() const { return transitions_; }

    /// Appends a new action with its settings reset, and returns it.
    template <class A, class... Args>
    A& add(Args&&... args) {
        auto a = std::make_unique<A>(std::forward<Args>(args)...);
        A& ref = *a;
        ref.reset();
        append(std::move(a));
        return ref;
    }
    /// Appends an action as it is (settings already filled).
    void append(std::unique_ptr<Action> action);
    /// On `event` go to `toState`; a second transition on the same event replaces the first.
    void addTransition(const std::string& event, const std::string& toState);
    /// The state this event leads to from here, or nullptr.
    const std::string* target(const std::string& event) const;

  private:
    friend class StateMachine;
    std::string name_;
    std::vector<std::unique_ptr<Action>> actions_;
    std::vector<Transition> transitions_;
    class StateMachine* machine_ = nullptr;
};

}  // namespace engine::fsm
