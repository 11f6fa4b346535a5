/*
 * Adds a set amount to a bound int variable when the state is entered and, with everyFrame, again
 * on each update, both through `apply`.
 */
#pragma once
// Adds a whole number to an integer variable.

#include <cstdint>
#include <memory>

#include "engine/fsm/Action.h"
#include "engine/fsm/Variable.h"

namespace engine::fsm {

class IntAdd : public Action {
  public:
    std::shared_ptr<IntVar> variable;
    int32_t add = 1;
    bool everyFrame = false;

    const char* typeName() const override { return "IntAdd"; }
    ActionDoc doc() const override {
        return {"Adds `add` to an int variable (wrapping at 32 bits).",
                "Adds once; finishes unless everyFrame.",
                "With everyFrame, adds again every frame.", ""};
    }
    void reset() override;
    void settings(Settings& s) override;
    void onEnter() override;
    void onUpdate() override;

  private:
    // Does nothing when no variable is bound; 2147483647 plus 1 gives -2147483648.
    void apply();
};

}  // namespace engine::fsm
