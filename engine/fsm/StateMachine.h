#pragma once
// The state-machine component: variables, states, events and transitions on one object.

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/fsm/State.h"
#include "engine/fsm/Variables.h"

namespace engine::fsm {

/// A machine on an object. Before its start step it is built (by a machine file or in code):
/// variables, states with their actions and transitions, global transitions, a start state. At
/// start it enters the start state; each frame it updates the unfinished actions of the active
/// state. An event sent while an action runs takes effect when that action's hook returns: the
/// rest of the state's actions are skipped, the state is left and the target entered. A state
/// whose actions have all finished sends FINISHED once per entry. Every entry is reported as
/// the run event "fsm" (object, machine, state, the state left and the event that moved it; both
/// "" for the start) and kept in the machine's history. The run's MachineDebugger can hold it.
class StateMachine : public Component {
  public:
    static constexpr const char* kFinished = "FINISHED";
    /// Transitions taken in a row without a frame between them before the machine stops
    /// following (a loop of states that finish at once).
    static constexpr int kMaxChain = 64;

    /// The machine's name, shown in the live view and in errors ("FSM" unless set).
    std::string machineName = "FSM";

    Variables& variables() { return variables_; }
    const Variables& variables() const { return variables_; }
    /// The run's global set.
    GlobalVariables& globals() const;
    /// The variable of this name and type: the machine's own, else the global one, else a
    /// detached variable (writes to it change nothing).
    template <class V>
    std::shared_ptr<V> variable(const std::string& name) const {
        if (auto v = variables_.find<V>(name)) return v;
        if (auto v = globals().template find<V>(name)) return v;
        return std::make_shared<V>(name, typename V::ValueType{}, true);
    }

    /// Adds a state (the first one added is the start state unless another is chosen); a name
    /// already used returns the existing state.
    State& addState(const std::string& name);
    State* findState(const std::string& name) const;
    const std::vector<std::unique_ptr<State>>& states() const { return states_; }
    void setStartState(const std::string& name) { startState_ = name; }
    const std::string& startState() const { return startState_; }
    /// On `event`, from any state, go to `toState`.
    void addGlobalTransition(const std::string& event, const std::string& toState);
    const std::vector<Transition>& globalTransitions() const { return globalTransitions_; }

    /// Removes every state, variable and transition (before start: the machine does nothing).
    void clear();

    /// Sends an event: the active state's transition on it, else a global one, is taken. Events
    /// with no transition, and events before the start step, are dropped.
    void sendEvent(const std::string& event);
    /// One entry of a state: when, from which state ("" at start), on which event.
    struct Change {
        double time = 0.0;
        std::string from;
        std::string to;
        std::string event;
    };
    /// Changes kept, the latest last.
    static constexpr size_t kHistory = 20;
    const std::deque<Change>& history() const { return history_; }

    /// The active state, or nullptr before start.
    const State* activeState() const { return active_; }
    /// Its name, or "".
    const std::string& activeStateName() const;

  protected:
    void onStart() override;
    void onUpdate() override;

  private:
    void enter(State& state, const std::string& event);
    void leave();
    /// Runs a hook of each action from `first`; a pending transition stops the pass.
    void runPass(bool entering);
    void follow();
    void checkFinished();
    State* transitionFor(const std::string& event) const;
    class MachineDebugger& debugger() const;

    Variables variables_;
    std::vector<std::unique_ptr<State>> states_;
    std::vector<Transition> globalTransitions_;
    std::string startState_;
    State* active_ = nullptr;
    State* pending_ = nullptr;
    std::string pendingEvent_;
    std::deque<Change> history_;
    int depth_ = 0;
    bool finishedSent_ = false;
    /// The run's debugger, asked twice a frame: found once (a service lives as long as its run).
    mutable class MachineDebugger* debugger_ = nullptr;
};

}  // namespace engine::fsm
