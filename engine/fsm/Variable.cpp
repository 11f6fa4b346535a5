/*
 * Turns variable types and values into short display texts, with one text() specialisation for
 * each value type.
 */
#include "engine/fsm/Variable.h"

#include <cstdio>

#include "engine/core/Object.h"

namespace engine::fsm {

const char* typeName(VarType type) {
    switch (type) {
        case VarType::Bool:
            return "bool";
        case VarType::Int:
            return "int";
        case VarType::Float:
            return "float";
        case VarType::String:
            return "string";
        case VarType::Object:
            return "object";
    }
    return "?";
}

template <>
std::string BoolVar::text() const {
    return value ? "true" : "false";
}

template <>
std::string IntVar::text() const {
    return std::to_string(value);
}

template <>
std::string FloatVar::text() const {
    char buffer[32];
    // Rounds to three decimals, so 1.5 becomes 1.500; text beyond 31 characters is cut to fit the
    // buffer.
    std::snprintf(buffer, sizeof buffer, "%.3f", static_cast<double>(value));
    return buffer;
}

template <>
std::string StringVar::text() const {
    // The added quotes keep an empty string visible; quotes inside the value are not escaped.
    return "\"" + value + "\"";
}

template <>
std::string ObjectVar::text() const {
    // The reference may be empty, so the pointer is tested before the name is read.
    Object* o = value.get();
    return o ? o->name() : "(none)";
}

}  // namespace engine::fsm
