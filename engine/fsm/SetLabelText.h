/*
 * Declares an action that puts a string variable's value into a label when its state is entered
 * and, with everyFrame set, again on each update.
 */
#pragma once
// Shows a string variable in a text label.

#include <memory>

#include "engine/fsm/ComponentAction.h"
#include "engine/fsm/Variable.h"
#include "engine/ui/Text.h"

namespace engine::fsm {

class SetLabelText : public ComponentAction<Text> {
  public:
    /// The object carrying the label.
    Target targetObject;
    // Null while the setting is unset.
    std::shared_ptr<StringVar> text;
    // While true the action does not finish by itself, which holds back its state's FINISHED.
    bool everyFrame = false;

    const char* typeName() const override { return "SetLabelText"; }
    ActionDoc doc() const override {
        return {"Writes a string variable into the text of the target's label.",
                "Writes once; finishes unless everyFrame.",
                "With everyFrame, writes again every frame.", ""};
    }
    void reset() override;
    void settings(Settings& s) override;
    void onEnter() override;
    void onUpdate() override;

  private:
    void apply();
};

}  // namespace engine::fsm
