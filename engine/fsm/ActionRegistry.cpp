/*
 * Fills the table with the package's generic actions when it is constructed and then hands out
 * fresh ones by name. A name added again later replaces the factory stored here.
 */
#include "engine/fsm/ActionRegistry.h"

#include "engine/fsm/ActivateObject.h"
#include "engine/fsm/FadeCanvasGroup.h"
#include "engine/fsm/FloatCompare.h"
#include "engine/fsm/IntAdd.h"
#include "engine/fsm/IntCompare.h"
#include "engine/fsm/SendEvent.h"
#include "engine/fsm/SetLabelText.h"
#include "engine/fsm/SetVariable.h"
#include "engine/fsm/WaitSeconds.h"

namespace engine::fsm {

ActionRegistry::ActionRegistry() {
    add<ActivateObject>();
    add<FloatCompare>();
    add<IntAdd>();
    add<IntCompare>();
    add<SendEvent>();
    add<FadeCanvasGroup>();
    add<SetLabelText>();
    add<SetBool>();
    add<SetInt>();
    add<SetFloat>();
    add<SetString>();
    add<WaitSeconds>();
}

// An unknown name gives nullptr rather than an exception, so the caller has to check. The reset
// comes before the action is handed over; a caller then only overwrites the settings it has values
// for.
std::unique_ptr<Action> ActionRegistry::make(const std::string& name) const {
    auto it = factories_.find(name);
    if (it == factories_.end()) return nullptr;
    std::unique_ptr<Action> action = it->second();
    action->reset();
    return action;
}

std::vector<std::string> ActionRegistry::names() const {
    std::vector<std::string> out;
    for (const auto& f : factories_) out.push_back(f.first);
    return out;
}

}  // namespace engine::fsm
