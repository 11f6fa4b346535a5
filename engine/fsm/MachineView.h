#pragma once
// The live view of the run's state machines, a debugger drawn with Dear ImGui over the game.

#include <string>
#include <vector>

namespace engine {
class Scene;
}

namespace engine::fsm {

/// What the view shows of one machine.
struct MachineSummary {
    std::string object;
    std::string machine;
    /// False for a machine on an inactive object (listed greyed: it does not run).
    bool running = true;
    /// Each state with the transitions that lead out of it: "EVENT -> State".
    struct StateLine {
        std::string name;
        std::vector<std::string> transitions;
    };
    std::vector<StateLine> states;
    std::vector<std::string> globalTransitions;  ///< "EVENT -> State", from any state
    std::string activeState;
    std::vector<std::string> activeActions;  ///< "WaitSeconds" or "IntAdd (finished)"
    std::vector<std::string> history;        ///< "3.02 s: Counting -> Tick on TICK", latest last
    std::vector<std::string> variables;      ///< "name (type) = value"
};

class MachineView {
  public:
    /// The machines of the scene, those on inactive objects included, in creation order, and
    /// then the global set as one more entry named "(globals)" when it is not empty.
    static std::vector<MachineSummary> summarise(const Scene& scene);
    /// One window: pause, step and continue, the breakpoint, and per machine its states and
    /// transitions, the active state's actions, the history and the variables (editable, the
    /// globals too). It opens at the left of the view below its top band, clear of the play
    /// controls, and can be moved. Call between ImGui::NewFrame and ImGui::Render.
    static void draw(Scene& scene);
};

}  // namespace engine::fsm
