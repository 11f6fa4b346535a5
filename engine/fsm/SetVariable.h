/*
 * Defines one action template that stores a fixed value in a variable, with an alias for each of
 * four variable types. The variable is shared with the set that owns it, so a write is seen by
 * whatever else holds it.
 */
#pragma once
// Sets a variable to a value: SetBool, SetInt, SetFloat, SetString.

#include <memory>

#include "engine/fsm/Action.h"
#include "engine/fsm/Settings.h"
#include "engine/fsm/Variable.h"

namespace engine::fsm {

/// Writes `value` into `variable` at entry (and every frame with `everyFrame`).
template <class V>
class SetVariable : public Action {
  public:
    std::shared_ptr<V> variable;
    typename V::ValueType value{};
    bool everyFrame = false;

    const char* typeName() const override;
    ActionDoc doc() const override {
        return {"Writes `value` into a variable of its type.",
                "Writes once; finishes unless everyFrame.",
                "With everyFrame, writes again every frame.", ""};
    }
    void reset() override {
        variable.reset();
        value = {};
        everyFrame = false;
    }
    void settings(Settings& s) override {
        s.variable("variable", variable);
        s.value("value", value);
        s.value("everyFrame", everyFrame);
    }
    // Finishing here is what limits the action to one write: StateMachine::runPass() updates
    // unfinished actions only, so onUpdate() needs no test of everyFrame.
    void onEnter() override {
        write();
        if (!everyFrame) finish();
    }
    void onUpdate() override { write(); }

  private:
    void write() {
        // An unset variable makes the write a no-op, yet the action still finishes.
        if (variable) variable->value = value;
    }
};

// A full specialisation is an ordinary function, so it needs inline to sit in a header included by
// several sources.
template <>
inline const char* SetVariable<BoolVar>::typeName() const {
    return "SetBool";
}
template <>
inline const char* SetVariable<IntVar>::typeName() const {
    return "SetInt";
}
template <>
inline const char* SetVariable<FloatVar>::typeName() const {
    return "SetFloat";
}
template <>
inline const char* SetVariable<StringVar>::typeName() const {
    return "SetString";
}

using SetBool = SetVariable<BoolVar>;
using SetInt = SetVariable<IntVar>;
using SetFloat = SetVariable<FloatVar>;
using SetString = SetVariable<StringVar>;

}  // namespace engine::fsm
