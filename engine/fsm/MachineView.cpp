/*
 * Shows a scene's machines in an ImGui window. Each draw first copies names, active state and
 * variables into plain summaries, then lays those out, so the drawing loop never touches a
 * machine.
 */
#include "engine/fsm/MachineView.h"

#include <imgui.h>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/fsm/StateMachine.h"

namespace engine::fsm {

namespace {

// One line per variable, as in "seconds (int) = 0".
std::vector<std::string> describe(const Variables& set) {
    std::vector<std::string> out;
    for (const auto& v : set.all())
        out.push_back(v->name() + " (" + typeName(v->type()) + ") = " + v->text());
    return out;
}

}  // namespace

std::vector<MachineSummary> MachineView::summarise(const Scene& scene) {
    std::vector<MachineSummary> out;
    for (StateMachine* m : scene.findAll<StateMachine>()) {
        MachineSummary s;
        s.object = m->object().name();
        s.machine = m->machineName;
        for (const auto& st : m->states()) s.states.push_back(st->name());
        s.activeState = m->activeStateName();
        s.variables = describe(m->variables());
        out.push_back(std::move(s));
    }
    // Globals become one more entry, without object or states; the empty object name makes draw()
    // use the title alone.
    const GlobalVariables& globals = scene.runtime().service<GlobalVariables>();
    if (!globals.empty()) {
        MachineSummary g;
        g.machine = "(globals)";
        g.variables = describe(globals);
        out.push_back(std::move(g));
    }
    return out;
}

void MachineView::draw(const Scene& scene) {
    const ImVec4 active(1.0f, 0.82f, 0.25f, 1.0f);
    ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(300, 360), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.85f);
    // ImGui requires End() even when Begin() returns false for a collapsed or hidden window.
    if (!ImGui::Begin("State machines (F1)")) {
        ImGui::End();
        return;
    }
    // Applies to the current window, so it has to follow Begin().
    ImGui::SetWindowFontScale(0.5f);
    std::vector<MachineSummary> machines = summarise(scene);
    if (machines.empty()) ImGui::TextUnformatted("No machine is running.");
    int id = 0;
    for (const MachineSummary& m : machines) {
        // ImGui derives ids from labels; the index keeps two headers with the same title apart.
        ImGui::PushID(id++);
        std::string title = m.object.empty() ? m.machine : m.machine + " on " + m.object;
        if (ImGui::CollapsingHeader(title.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
            for (const std::string& s : m.states) {
                if (s == m.activeState)
                    ImGui::TextColored(active, "> %s", s.c_str());
                else
                    ImGui::Text("  %s", s.c_str());
            }
            if (!m.variables.empty()) ImGui::Separator();
            // Passing the text through "%s" keeps a percent sign in a value from being read as a
            // format.
            for (const std::string& v : m.variables) ImGui::BulletText("%s", v.c_str());
        }
        ImGui::PopID();
    }
    ImGui::End();
}

}  // namespace engine::fsm
