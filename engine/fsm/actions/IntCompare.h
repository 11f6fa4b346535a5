#pragma once
// Compares an integer variable with a number and sends one of three events.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/fsm/Action.h"
#include "engine/fsm/Variable.h"

namespace engine::fsm {

class IntCompare : public Action {
  public:
    std::shared_ptr<IntVar> integer1;
    int32_t integer2 = 0;
    std::string equal;
    std::string lessThan;
    std::string greaterThan;
    bool everyFrame = false;

    const char* typeName() const override { return "IntCompare"; }
    void reset() override;
    void settings(Settings& s) override;
    void onEnter() override;
    void onUpdate() override;

  private:
    void compare();
};

}  // namespace engine::fsm
