#pragma once
// Names of state actions, for machine files: each name makes a fresh action of its kind.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/fsm/Action.h"

namespace engine::fsm {

/// The run's table of actions (Runtime::service<ActionRegistry>()); it starts with the
/// package's generic actions, and the game adds its own.
class ActionRegistry {
  public:
    using Factory = std::function<std::unique_ptr<Action>()>;

    ActionRegistry();

    /// Makes `A` known by its typeName(); a name already known is replaced.
    template <class A>
    void add() {
        A probe;
        factories_[probe.typeName()] = [] { return std::make_unique<A>(); };
    }
    /// A fresh action of that name (settings reset), or nullptr when the name is unknown.
    std::unique_ptr<Action> make(const std::string& name) const;
    bool knows(const std::string& name) const { return factories_.count(name) != 0; }
    /// Known names, sorted.
    std::vector<std::string> names() const;

  private:
    std::map<std::string, Factory> factories_;
};

}  // namespace engine::fsm
