/*
 * Pushes configured key-value pairs into a state machine's typed variables, once, at creation.
 */
#include "framework/MUV_FSM_Set.h"

namespace Corvander {

void MUV_FSM_Set::onCreate() {
    m_StateMachine = Encuentra(m_StateMachine);
    if (!m_LoadSelf || !m_StateMachine) return;
    // Takes the first machine on the found one's object, which may be another one when that object
    // carries several.
    engine::fsm::StateMachine* machine = m_StateMachine->object().get<engine::fsm::StateMachine>();
    for (const auto& e : m_Bools) machine->variable<engine::fsm::BoolVar>(e.key)->value = e.value;
    for (const auto& e : m_Ints) machine->variable<engine::fsm::IntVar>(e.key)->value = e.value;
    for (const auto& e : m_Floats) machine->variable<engine::fsm::FloatVar>(e.key)->value = e.value;
    for (const auto& e : m_Strings)
        machine->variable<engine::fsm::StringVar>(e.key)->value = e.value;
}

}  // namespace Corvander
