#pragma once
// The reference of state actions and the JSON Schema of machine files, both made from an action
// registry, so that neither can drift from the actions the reader knows.

#include <string>
#include <vector>

namespace engine::fsm {

class Action;
class ActionRegistry;

class ActionReference {
  public:
    /// One setting of an action as the reference shows it.
    struct Setting {
        std::string name;
        std::string type;          ///< "target", "event", "int variable", "float", ...
        std::string defaultValue;  ///< as a machine file would write it
    };
    /// The settings of a fresh action (defaults after reset), in order.
    static std::vector<Setting> settingsOf(Action& action);

    /// Markdown: the setting kinds, then every action with its settings and its hooks.
    static std::string markdown(const ActionRegistry& actions);
    /// JSON Schema (draft-07) of a machine file whose actions are the registry's.
    static std::string schema(const ActionRegistry& actions);
};

}  // namespace engine::fsm
