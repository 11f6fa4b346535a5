#pragma once
// Shows or hides an object; optionally undoes it when the state is left.

#include "engine/fsm/Action.h"

namespace engine::fsm {

class ActivateObject : public Action {
  public:
    Target targetObject;
    bool activate = true;
    /// When the state is left, the object gets back the opposite of `activate`.
    bool resetOnExit = false;

    const char* typeName() const override { return "ActivateObject"; }
    ActionDoc doc() const override {
        return {"Shows or hides the target object.",
                "Makes the target active (activate true) or inactive, then finishes.", "",
                "With resetOnExit, gives the target the opposite of activate."};
    }
    void reset() override;
    void settings(Settings& s) override;
    void onEnter() override;
    void onExit() override;
};

}  // namespace engine::fsm
