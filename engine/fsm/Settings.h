#pragma once
// The visitor through which an action shows its settings to the machine-file loader and the view.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/fsm/Target.h"
#include "engine/fsm/Variable.h"

namespace engine::fsm {

/// An action lists its settings in order by calling one of these per setting; the visitor reads
/// or fills it. Events are event names ("" is unset); variable settings are nullptr when unset.
class Settings {
  public:
    virtual ~Settings() = default;
    virtual void target(const char* name, Target& value) = 0;
    virtual void event(const char* name, std::string& value) = 0;
    virtual void variable(const char* name, std::shared_ptr<BoolVar>& value) = 0;
    virtual void variable(const char* name, std::shared_ptr<IntVar>& value) = 0;
    virtual void variable(const char* name, std::shared_ptr<FloatVar>& value) = 0;
    virtual void variable(const char* name, std::shared_ptr<StringVar>& value) = 0;
    virtual void variable(const char* name, std::shared_ptr<ObjectVar>& value) = 0;
    virtual void value(const char* name, bool& value) = 0;
    virtual void value(const char* name, int32_t& value) = 0;
    virtual void value(const char* name, float& value) = 0;
    virtual void value(const char* name, std::string& value) = 0;
};

}  // namespace engine::fsm
