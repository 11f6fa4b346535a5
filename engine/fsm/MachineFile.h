#pragma once
// Machines as data: a JSON file describes a machine's variables, states, actions, transitions.
//
// {
//   "machine": "ElapsedTime",                        name shown in the view and in errors
//   "variables": [{"name": "seconds", "type": "int", "value": 0}, ...],
//   "globals":   [{"name": "...", "type": "bool", "value": false}, ...],   added when absent
//   "events": ["RESET", ...],            events sent from outside the machine's actions
//   "start": "Counting",                             default: the first state
//   "globalTransitions": {"EVENT": "State", ...},
//   "states": [{"name": "Counting",
//               "actions": [{"action": "WaitSeconds", "time": 1, "finishEvent": "TICK"}, ...],
//               "transitions": {"TICK": "Tick", ...}}, ...]
// }
//
// Types: bool, int, float, string, object. Action settings: a target is "owner" or
// {"object": "Root/Child/..."} (a path from a scene root, inactive objects included) or null;
// an event is its name; a variable is the name of a variable of the machine or the global set,
// of the setting's type; a value is a JSON value of the setting's type.

#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
class Object;
}

namespace engine::fsm {

class ActionRegistry;
class StateMachine;

/// A machine file that cannot be used: the message names the file, the machine (once known)
/// and the line: `fsm/Timer.json:12: machine "Timer": unknown action "Wiat"`.
class MachineFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class MachineFile {
  public:
    /// Builds `machine` from the text of a machine file; `fileName` is used in errors. Object
    /// paths are looked up in the machine's scene. Throws MachineFileError for what would run
    /// otherwise than written (besides syntax, names and types: a transition on an event that
    /// no action of its state sends and that is neither FINISHED nor listed in "events" (sent
    /// from outside), a global declared again with
    /// another type or starting value); the machine may then hold part of the file and should
    /// not run. Returns warnings, in the same form, for what is only dead: an event sent that no
    /// transition takes, a state never entered.
    static std::vector<std::string> build(StateMachine& machine, const std::string& fileName,
                                          const std::string& text, const ActionRegistry& actions);

    /// Adds a machine to `object` from the resource `resourceName` ("fsm/ElapsedTime") with
    /// the run's action registry. A missing or broken file is logged with its error and leaves
    /// a machine without states (it does nothing); warnings are logged as such.
    static StateMachine& place(Object& object, const std::string& resourceName);
};

}  // namespace engine::fsm
