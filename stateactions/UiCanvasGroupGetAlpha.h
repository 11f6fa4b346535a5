#pragma once
// Copies the opacity of a user-interface canvas group into a float variable.

#include <memory>

#include "engine/fsm/ComponentAction.h"
#include "engine/fsm/Variable.h"
#include "engine/ui/CanvasGroup.h"

/// An object without a canvas group leaves the variable unchanged.
class UiCanvasGroupGetAlpha : public engine::fsm::ComponentAction<engine::CanvasGroup> {
  public:
    engine::fsm::Target targetObject;
    std::shared_ptr<engine::fsm::FloatVar> alpha;
    bool everyFrame = false;

    const char* typeName() const override { return "UiCanvasGroupGetAlpha"; }
    engine::fsm::ActionDoc doc() const override {
        return {
            "Copies the opacity (0 to 1) of the target's canvas group into a float variable; a "
            "target without one leaves the variable as it is.",
            "Copies once; finishes unless everyFrame.",
            "With everyFrame, copies again every frame.", ""};
    }
    void reset() override;
    void settings(engine::fsm::Settings& s) override;
    void onEnter() override;
    void onUpdate() override;

    void DoGetValue();
};
