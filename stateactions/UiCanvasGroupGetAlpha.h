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
    void reset() override;
    void settings(engine::fsm::Settings& s) override;
    void onEnter() override;
    void onUpdate() override;

    void DoGetValue();
};
