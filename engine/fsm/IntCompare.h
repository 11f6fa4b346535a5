#pragma once
// Compares an integer variable with a number and sends one of three events.

#include <cstdint>
#include <memory>

#include "engine/fsm/CompareAction.h"
#include "engine/fsm/Variable.h"

namespace engine::fsm {

class IntCompare : public CompareAction {
  public:
    std::shared_ptr<IntVar> integer1;
    int32_t integer2 = 0;

    const char* typeName() const override { return "IntCompare"; }
    ActionDoc doc() const override {
        return compareDoc(
            "Compares an int variable (integer1) with a number (integer2) and sends equal, "
            "lessThan or greaterThan by the result (an unset event sends nothing).");
    }

  protected:
    int order() const override;
    void resetOperands() override;
    void operandSettings(Settings& s) override;
};

}  // namespace engine::fsm
