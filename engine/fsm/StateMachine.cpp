/*
 * Looks up transitions, moves the machine between states and drives the active state's actions. A
 * transition asked for inside a hook is only recorded in pending_; follow() leaves and enters once
 * that hook has returned, and loops while entries raise further transitions. One request is held
 * at a time, and events arriving before it is taken are dropped. depth_ is above zero while hooks
 * run, which is how sendEvent() knows to leave the move to its caller.
 */
#include "engine/fsm/StateMachine.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/fsm/MachineDebugger.h"
#include "engine/platform/Log.h"

namespace engine::fsm {

GlobalVariables& StateMachine::globals() const { return runtime().service<GlobalVariables>(); }

MachineDebugger& StateMachine::debugger() const {
    if (!debugger_) debugger_ = &runtime().service<MachineDebugger>();
    return *debugger_;
}

State& StateMachine::addState(const std::string& name) {
    if (State* s = findState(name)) return *s;
    states_.push_back(std::make_unique<State>(name));
    State& s = *states_.back();
    s.machine_ = this;
    if (startState_.empty()) startState_ = name;
    return s;
}

State* StateMachine::findState(const std::string& name) const {
    for (const auto& s : states_)
        if (s->name() == name) return s.get();
    return nullptr;
}

void StateMachine::addGlobalTransition(const std::string& event, const std::string& toState) {
    for (Transition& t : globalTransitions_)
        if (t.event == event) {
            t.toState = toState;
            return;
        }
    globalTransitions_.push_back({event, toState});
}

void StateMachine::clear() {
    // Both point into states_, so they are cleared before the states are destroyed.
    active_ = nullptr;
    pending_ = nullptr;
    history_.clear();
    states_.clear();
    globalTransitions_.clear();
    startState_.clear();
    variables_ = Variables();
}

const std::string& StateMachine::activeStateName() const {
    static const std::string none;
    return active_ ? active_->name() : none;
}

State* StateMachine::transitionFor(const std::string& event) const {
    // The active state's own transition wins: once it matches, the global ones are not consulted.
    if (active_)
        if (const std::string* to = active_->target(event)) return findState(*to);
    for (const Transition& t : globalTransitions_)
        if (t.event == event) return findState(t.toState);
    return nullptr;
}

void StateMachine::sendEvent(const std::string& event) {
    if (!active_ || pending_) return;  // before start, or a transition is already on its way
    pending_ = transitionFor(event);
    if (pending_) pendingEvent_ = event;
    // At depth 0 no hook is running, so the move happens before this call returns.
    if (pending_ && depth_ == 0) follow();
}

void StateMachine::onStart() {
    State* start = findState(startState_);
    if (!start) return;
    ++depth_;
    enter(*start, "");
    --depth_;
    follow();
}

void StateMachine::onUpdate() {
    if (!active_ || debugger().holds(time().frame())) return;
    if (pending_) {  // a transition held by the debugger goes first
        follow();
        return;
    }
    ++depth_;
    runPass(false);
    if (!pending_) checkFinished();
    --depth_;
    follow();
}

void StateMachine::follow() {
    int hops = 0;
    while (pending_) {
        // Paused (a breakpoint hit on the way): the transition waits for the next step.
        if (debugger().held(time().frame())) return;
        State* to = pending_;
        // Copied because hooks run below may send events that overwrite pendingEvent_.
        const std::string event = pendingEvent_;
        pending_ = nullptr;
        // With kMaxChain at 64, the 65th move in one call is refused. Its request is already
        // cleared, so the machine stays in its current state and goes on updating next frame.
        if (++hops > kMaxChain) {
            Log::shared().error("FSM: machine \"" + machineName + "\" on \"" + object().name() +
                                "\" took " + std::to_string(kMaxChain) +
                                " transitions in a row; it stays in \"" + activeStateName() +
                                "\" instead of going to \"" + to->name() + "\"");
            return;
        }
        ++depth_;
        leave();
        pending_ = nullptr;  // events sent while leaving are not followed
        enter(*to, event);
        --depth_;
    }
}

void StateMachine::leave() {
    if (!active_) return;
    for (const auto& a : active_->actions_) a->onExit();
}

void StateMachine::enter(State& state, const std::string& event) {
    const std::string from = activeStateName();
    active_ = &state;
    finishedSent_ = false;
    // All flags are cleared before the first onEnter(), so a state entered again runs its actions
    // afresh.
    for (const auto& a : state.actions_) a->finished_ = false;
    history_.push_back({time().time(), from, state.name(), event});
    if (history_.size() > kHistory) history_.pop_front();
    Telemetry& telemetry = runtime().telemetry();
    if (telemetry.enabled())
        telemetry.emit("fsm", {{"object", object().name()},
                               {"machine", machineName},
                               {"state", state.name()},
                               {"from", from},
                               {"event", event}});
    // entered() stands first in the condition so that the debugger hears of the entry even with
    // telemetry off.
    if (debugger().entered(machineName, state.name()) && telemetry.enabled())
        telemetry.emit("fsmBreak", {{"machine", machineName}, {"state", state.name()}});
    runPass(true);
    if (!pending_) checkFinished();
}

void StateMachine::runPass(bool entering) {
    for (const auto& a : active_->actions_) {
        if (entering)
            a->onEnter();
        else if (!a->finished())
            a->onUpdate();
        // Stops at the action that caused the transition; later ones in the list get no hook in
        // this pass, though leave() still calls onExit() on them.
        if (pending_) return;
    }
}

// A state without actions passes the loop at once and so sends FINISHED on entry.
void StateMachine::checkFinished() {
    if (finishedSent_) return;
    for (const auto& a : active_->actions_)
        if (!a->finished()) return;
    // Set even when no transition answers FINISHED, so the lookup is not repeated each frame.
    finishedSent_ = true;
    // Only records the move; the callers run follow() after lowering depth_, or are already inside
    // its loop.
    pending_ = transitionFor(kFinished);
    if (pending_) pendingEvent_ = kFinished;
}

}  // namespace engine::fsm
