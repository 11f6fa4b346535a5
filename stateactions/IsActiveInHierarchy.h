#pragma once
// Tells whether an object is active in the scene, as a stored bool and as one of two events.

#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/fsm/Action.h"
#include "engine/fsm/Variable.h"

/// Stores the answer before sending the event, so a transition taken on it sees the new value.
/// A target that resolves to nothing stores and sends nothing.
class IsActiveInHierarchy : public engine::fsm::Action {
  public:
    engine::fsm::Target targetObject;
    std::string isActive;
    std::string isNotActive;
    std::shared_ptr<engine::fsm::BoolVar> storeResult;
    bool everyFrame = false;

    const char* typeName() const override { return "IsActiveInHierarchy"; }
    engine::fsm::ActionDoc doc() const override {
        return {
            "Tells whether the target is active in the hierarchy (it and all its parents active): "
            "stores the answer, then sends isActive or isNotActive. A target that resolves to "
            "nothing stores and sends nothing.",
            "Tests once; finishes unless everyFrame.",
            "With everyFrame, tests again every frame (and sends again).", ""};
    }
    void reset() override;
    void settings(engine::fsm::Settings& s) override;
    void onEnter() override;
    void onUpdate() override;

    void DoIsObjectActive();

  private:
    engine::Ref<engine::Object> resolved_;
};
