#pragma once
// The target-object setting of an action: the machine's own object, a chosen one, or none.

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine::fsm {

/// Every action's target setting starts as the owner: a machine file that leaves it out acts on
/// the machine's own object; `"targetObject": null` names nothing.
struct Target {
    enum class Kind { None, Owner, Chosen };
    Kind kind = Kind::None;
    /// The chosen object (Kind::Chosen); reads as empty once that object is gone.
    Ref<Object> object;

    static Target owner() { return {Kind::Owner, {}}; }
    static Target of(Object& chosen) { return {Kind::Chosen, Ref<Object>(chosen)}; }
};

}  // namespace engine::fsm
