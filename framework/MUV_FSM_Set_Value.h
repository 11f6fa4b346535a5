#pragma once
// A named value for a state-machine variable, as MUV_FSM_Set writes them.

#include <cstdint>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace Corvander {

template <class T>
struct MUV_FSM_Set_Value {
    std::string key;
    T value{};
};

using MUV_FSM_Set_Bool = MUV_FSM_Set_Value<bool>;
using MUV_FSM_Set_Int = MUV_FSM_Set_Value<int32_t>;
using MUV_FSM_Set_Float = MUV_FSM_Set_Value<float>;
using MUV_FSM_Set_String = MUV_FSM_Set_Value<std::string>;
/// Defined for object variables; MUV_FSM_Set holds no list of it.
using MUV_FSM_Set_Object = MUV_FSM_Set_Value<engine::Ref<engine::Object>>;

}  // namespace Corvander
