#pragma once
// The live view of the running state machines, drawn with Dear ImGui over the game.

#include <string>
#include <vector>

namespace engine {
class Scene;
}

namespace engine::fsm {

/// What the view shows of one machine: its object and name, every state (the active one
/// marked) and every variable of its own set with its value.
struct MachineSummary {
    std::string object;
    std::string machine;
    std::vector<std::string> states;
    std::string activeState;
    std::vector<std::string> variables;  ///< "name (type) = value"
};

class MachineView {
  public:
    /// The machines of the scene's active objects, in creation order, and then the global set
    /// as one more entry named "(globals)" when it is not empty.
    static std::vector<MachineSummary> summarise(const Scene& scene);
    /// One window listing them; call between ImGui::NewFrame and ImGui::Render.
    static void draw(const Scene& scene);
};

}  // namespace engine::fsm
