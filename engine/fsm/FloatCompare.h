#pragma once
// Compares a float variable with a number, within a tolerance, and sends one of three events.

#include <memory>

#include "engine/fsm/CompareAction.h"
#include "engine/fsm/Variable.h"

namespace engine::fsm {

class FloatCompare : public CompareAction {
  public:
    std::shared_ptr<FloatVar> float1;
    float float2 = 0.0f;
    /// Values closer than this count as equal.
    float tolerance = 0.0f;

    const char* typeName() const override { return "FloatCompare"; }
    ActionDoc doc() const override {
        return compareDoc(
            "Compares a float variable (float1) with a number (float2): equal within tolerance, "
            "else less or greater; sends equal, lessThan or greaterThan by the result.");
    }

  protected:
    int order() const override;
    void resetOperands() override;
    void operandSettings(Settings& s) override;
};

}  // namespace engine::fsm
