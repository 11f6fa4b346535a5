#pragma once
// A marker holding a state-machine reference; it has no behaviour of its own.

#include "engine/core/Ref.h"
#include "engine/fsm/StateMachine.h"
#include "framework/MUV_Base.h"

namespace Corvander {

class MUV_CloneMe : public MUV_Base {
  public:
    engine::Ref<engine::fsm::StateMachine> m_StateMachine;

    const char* className() const override { return "Corvander.MUV_CloneMe"; }
};

}  // namespace Corvander
