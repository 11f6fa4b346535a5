#pragma once
// The shape the compare actions share: a variable against a number, one of three events.

#include <string>

#include "engine/fsm/Action.h"

namespace engine::fsm {

/// Compares when its state is entered and, with `everyFrame`, again every frame; sends
/// `equal`, `lessThan` or `greaterThan` by the result (an unset event sends nothing). Without
/// `everyFrame` it finishes after the first comparison.
class CompareAction : public Action {
  public:
    std::string equal;
    std::string lessThan;
    std::string greaterThan;
    bool everyFrame = false;

    /// The operands' defaults, then the events'.
    void reset() override;
    /// The operands' settings, then the events and everyFrame.
    void settings(Settings& s) override;
    void onEnter() override;
    void onUpdate() override;

  protected:
    static ActionDoc compareDoc(const char* what) {
        return {what, "Compares once; finishes unless everyFrame.",
                "With everyFrame, compares again every frame (and sends again).", ""};
    }
    /// The variable against the number: negative when less, 0 when equal, positive when greater.
    virtual int order() const = 0;
    virtual void resetOperands() = 0;
    virtual void operandSettings(Settings& s) = 0;

  private:
    void compare();
};

}  // namespace engine::fsm
