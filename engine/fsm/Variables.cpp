/*
 * Finds a variable by exact name, scanning the set in order of adding.
 */
#include "engine/fsm/Variables.h"

namespace engine::fsm {

std::shared_ptr<Variable> Variables::findAny(const std::string& name) const {
    for (const auto& v : all_)
        if (v->name() == name) return v;
    return nullptr;
}

}  // namespace engine::fsm
