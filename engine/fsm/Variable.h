#pragma once
// Named typed variables of state machines: bool, integer, float, string and object.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Ref.h"

namespace engine {
class Object;
}

namespace engine::fsm {

enum class VarType { Bool, Int, Float, String, Object };

/// The type's word in machine files and in the live view ("bool", "int", ...).
const char* typeName(VarType type);

/// One named variable of a machine's own set or of the global set. Actions hold their variable
/// settings as shared pointers to these, so a setting stays valid as long as the action lives.
/// A variable that belongs to no set is detached: writing it is harmless and nobody reads it.
class Variable {
  public:
    Variable(std::string name, VarType type, bool detached)
        : name_(std::move(name)), type_(type), detached_(detached) {}
    virtual ~Variable() = default;
    Variable(const Variable&) = delete;
    Variable& operator=(const Variable&) = delete;

    const std::string& name() const { return name_; }
    VarType type() const { return type_; }
    bool detached() const { return detached_; }
    /// The value as the live view shows it.
    virtual std::string text() const = 0;

  private:
    std::string name_;
    VarType type_;
    bool detached_;
};

/// A variable holding a T.
template <class T, VarType K>
class TypedVariable : public Variable {
  public:
    static constexpr VarType kType = K;
    using ValueType = T;

    explicit TypedVariable(std::string name, T initial = T{}, bool detached = false)
        : Variable(std::move(name), K, detached), value(std::move(initial)) {}
    std::string text() const override;

    T value;
};

using BoolVar = TypedVariable<bool, VarType::Bool>;
using IntVar = TypedVariable<int32_t, VarType::Int>;
using FloatVar = TypedVariable<float, VarType::Float>;
using StringVar = TypedVariable<std::string, VarType::String>;
using ObjectVar = TypedVariable<Ref<Object>, VarType::Object>;

template <>
std::string BoolVar::text() const;
template <>
std::string IntVar::text() const;
template <>
std::string FloatVar::text() const;
template <>
std::string StringVar::text() const;
template <>
std::string ObjectVar::text() const;

}  // namespace engine::fsm
