#pragma once
// The base of every state action: settings, reset, enter, per-frame update, finish.

#include <string>

#include "engine/fsm/Target.h"

namespace engine {
class Object;
}

namespace engine::fsm {

class Settings;
class StateMachine;

/// What an action does, in a designer's words, for the reference of actions made from the
/// registry: one line each; "" where the hook does nothing.
struct ActionDoc {
    const char* what = "";
    const char* onEnter = "";
    const char* onUpdate = "";
    const char* onExit = "";
};

/// One step of a state. When its state becomes active the machine calls `onEnter`; then, once
/// per frame while the state stays active and the action has not called `finish`, `onUpdate`.
/// When every action of a state has finished, the machine sends the state's FINISHED event.
/// `reset` puts the settings back to their defaults (run when the action is made).
class Action {
  public:
    Action() = default;
    virtual ~Action() = default;
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;

    /// The name under which machine files know the action.
    virtual const char* typeName() const = 0;
    virtual void reset() {}
    virtual void onEnter() {}
    virtual void onUpdate() {}
    /// The state is left (also by a transition sent from this action's own hook).
    virtual void onExit() {}
    /// Lists the settings, in order.
    virtual void settings(Settings& /*visitor*/) {}
    virtual ActionDoc doc() const { return {}; }

    /// Declares the action done for this entry of its state: no more updates.
    void finish() { finished_ = true; }
    bool finished() const { return finished_; }

    StateMachine& fsm() const { return *fsm_; }
    /// The object that carries the machine.
    Object& owner() const;

  protected:
    /// The object a target setting names: the owner, the chosen object (nullptr once gone), or
    /// nullptr for none.
    Object* resolve(const Target& target) const;
    /// Sends an event to the owning machine; an unset ("") event does nothing.
    void sendEvent(const std::string& event) const;

  private:
    friend class State;
    friend class StateMachine;
    StateMachine* fsm_ = nullptr;
    bool finished_ = false;
};

}  // namespace engine::fsm
