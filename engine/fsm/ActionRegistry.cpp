#include "engine/fsm/ActionRegistry.h"

#include "engine/fsm/actions/ActivateObject.h"
#include "engine/fsm/actions/FadeCanvasGroup.h"
#include "engine/fsm/actions/FloatCompare.h"
#include "engine/fsm/actions/IntAdd.h"
#include "engine/fsm/actions/IntCompare.h"
#include "engine/fsm/actions/SendEvent.h"
#include "engine/fsm/actions/SetLabelText.h"
#include "engine/fsm/actions/SetVariable.h"
#include "engine/fsm/actions/WaitSeconds.h"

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
