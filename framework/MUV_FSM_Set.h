#pragma once
// Writes named values into a state machine's variables when it is created.

#include <vector>

#include "engine/core/Ref.h"
#include "engine/fsm/StateMachine.h"
#include "framework/MUV_Base.h"
#include "framework/MUV_FSM_Set_Value.h"

namespace Corvander {

/// At creation: fills `m_StateMachine` by the state-machine lookup (warning, own object,
/// descendants, ancestors; none: report and remove the object); then, with `m_LoadSelf`, writes
/// the bools, ints, floats and strings in that order into the variables of the first machine on
/// that machine's object. A key no set defines writes to a detached variable: nothing happens.
class MUV_FSM_Set : public MUV_Base {
  public:
    engine::Ref<engine::fsm::StateMachine> m_StateMachine;
    bool m_LoadSelf = true;
    std::vector<MUV_FSM_Set_Bool> m_Bools;
    std::vector<MUV_FSM_Set_Int> m_Ints;
    std::vector<MUV_FSM_Set_Float> m_Floats;
    std::vector<MUV_FSM_Set_String> m_Strings;

    const char* className() const override { return "Corvander.MUV_FSM_Set"; }

  protected:
    void onCreate() override;
};

}  // namespace Corvander
