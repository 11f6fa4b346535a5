#pragma once
// Compares a float variable with a number, within a tolerance, and sends one of three events.

#include <memory>
#include <string>

#include "engine/fsm/Action.h"
#include "engine/fsm/Variable.h"

namespace engine::fsm {

class FloatCompare : public Action {
  public:
    std::shared_ptr<FloatVar> float1;
    float float2 = 0.0f;
    /// Values closer than this count as equal.
    float tolerance = 0.0f;
    std::string equal;
    std::string lessThan;
    std::string greaterThan;
    bool everyFrame = false;

    const char* typeName() const override { return "FloatCompare"; }
    void reset() override;
    void settings(Settings& s) override;
    void onEnter() override;
    void onUpdate() override;

  private:
    void compare();
};

}  // namespace engine::fsm
