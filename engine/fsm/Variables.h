#pragma once
// A set of named typed variables: a machine's own, or the run's global set.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/fsm/Variable.h"

namespace engine::fsm {

/// Variables in the order they were added. A name is unique within a set, whatever its type.
class Variables {
  public:
    /// The variable of this name and type, or nullptr (absent, or of another type).
    template <class V>
    std::shared_ptr<V> find(const std::string& name) const {
        std::shared_ptr<Variable> v = findAny(name);
        if (!v || v->type() != V::kType) return nullptr;
        return std::static_pointer_cast<V>(v);
    }
    /// The variable of this name, of any type, or nullptr.
    std::shared_ptr<Variable> findAny(const std::string& name) const;

    /// Adds a variable; returns nullptr when the name is already taken (the set is unchanged).
    template <class V>
    std::shared_ptr<V> add(const std::string& name, typename V::ValueType initial = {}) {
        if (findAny(name)) return nullptr;
        auto v = std::make_shared<V>(name, std::move(initial));
        all_.push_back(v);
        return v;
    }

    const std::vector<std::shared_ptr<Variable>>& all() const { return all_; }
    bool empty() const { return all_.empty(); }

  private:
    std::vector<std::shared_ptr<Variable>> all_;
};

/// The run's one global set (Runtime::service<GlobalVariables>()): every machine of the run
/// sees it after its own set.
class GlobalVariables : public Variables {
  public:
    /// Where machine files declared each global and its starting value there: a second
    /// declaration must agree with the first.
    struct Declaration {
        std::string where;
        std::string start;
    };
    std::map<std::string, Declaration> declarations;
};

}  // namespace engine::fsm
