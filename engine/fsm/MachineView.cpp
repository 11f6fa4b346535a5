/*
 * Shows the state machines of a scene in two forms: summarise turns them into plain text records,
 * and draw puts them in an ImGui window where they can also be paused, stepped, given a breakpoint
 * and have their variables edited. Both walk the scene's StateMachine components and then the
 * GlobalVariables service, and share the same helpers for wording transitions and history entries.
 * Nothing is cached here: each call reads the machines afresh, while pause and breakpoint state
 * lives in the MachineDebugger service of the scene's runtime.
 */
#include "engine/fsm/MachineView.h"

#include <imgui.h>

#include <cstdio>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/fsm/MachineDebugger.h"
#include "engine/fsm/StateMachine.h"

namespace engine::fsm {

namespace {

std::vector<std::string> describe(const Variables& set) {
    std::vector<std::string> out;
    for (const auto& v : set.all())
        out.push_back(v->name() + " (" + typeName(v->type()) + ") = " + v->text());
    return out;
}

std::string arrow(const Transition& t) { return t.event + " -> " + t.toState; }

// An entry with an empty source state is the machine's start, which has no event to name. With
// time 1.5, from Counting, to Tick and event TICK the result is "1.50 s: Counting -> Tick on
// TICK"; with no source it is "1.50 s: start in Tick".
std::string change(const StateMachine::Change& c) {
    char at[32];
    std::snprintf(at, sizeof at, "%.2f s: ", c.time);
    if (c.from.empty()) return at + std::string("start in ") + c.to;
    return at + c.from + " -> " + c.to + " on " + c.event;
}

/// An editor for each variable of the set; object variables are shown only.
void editVariables(const Variables& set) {
    // The set is const, but its elements point to variables that are not, so the widgets write
    // straight into the live values.
    for (const auto& v : set.all()) {
        // The pointer as ID keeps widgets apart when two machines in the window have variables
        // with the same label.
        ImGui::PushID(v.get());
        const std::string label = v->name() + " (" + typeName(v->type()) + ")";
        // The casts below are unchecked and rely on type() matching the variable's real class; a
        // new type needs a case here.
        switch (v->type()) {
            case VarType::Bool:
                ImGui::Checkbox(label.c_str(), &static_cast<BoolVar&>(*v).value);
                break;
            case VarType::Int:
                ImGui::InputInt(label.c_str(), &static_cast<IntVar&>(*v).value);
                break;
            case VarType::Float:
                // The two zero steps leave out the plus and minus buttons that InputInt shows by
                // default.
                ImGui::InputFloat(label.c_str(), &static_cast<FloatVar&>(*v).value, 0.0f, 0.0f,
                                  "%.3f");
                break;
            case VarType::String: {
                std::string& text = static_cast<StringVar&>(*v).value;
                char buffer[256];
                std::snprintf(buffer, sizeof buffer, "%s", text.c_str());
                // The variable is assigned only when InputText reports an edit, so a text longer
                // than the 255 characters the buffer holds stays whole while it is merely
                // displayed.
                if (ImGui::InputText(label.c_str(), buffer, sizeof buffer)) text = buffer;
                break;
            }
            case VarType::Object:
                ImGui::BulletText("%s = %s", label.c_str(), v->text().c_str());
                break;
        }
        ImGui::PopID();
    }
}

}  // namespace

// Makes no ImGui call, so it works without a window or a frame in progress.
std::vector<MachineSummary> MachineView::summarise(const Scene& scene) {
    std::vector<MachineSummary> out;
    for (StateMachine* m : scene.findAll<StateMachine>(true)) {
        MachineSummary s;
        s.object = m->object().name();
        s.machine = m->machineName;
        // Machines that are not running stay in the result and differ only by this flag.
        s.running = m->object().activeInHierarchy() && m->enabled();
        for (const auto& st : m->states()) {
            MachineSummary::StateLine line{st->name(), {}};
            for (const Transition& t : st->transitions()) line.transitions.push_back(arrow(t));
            s.states.push_back(std::move(line));
        }
        for (const Transition& t : m->globalTransitions()) s.globalTransitions.push_back(arrow(t));
        s.activeState = m->activeStateName();
        // Without an active state the list of actions stays empty.
        if (const State* active = m->activeState())
            for (const auto& a : active->actions())
                s.activeActions.push_back(std::string(a->typeName()) +
                                          (a->finished() ? " (finished)" : ""));
        for (const StateMachine::Change& c : m->history()) s.history.push_back(change(c));
        s.variables = describe(m->variables());
        out.push_back(std::move(s));
    }
    // Globals belong to the runtime rather than to one machine, so they get a single extra record
    // at the end, with no object or states, and none when the set is empty.
    const GlobalVariables& globals = scene.runtime().service<GlobalVariables>();
    if (!globals.empty()) {
        MachineSummary g;
        g.machine = "(globals)";
        g.variables = describe(globals);
        out.push_back(std::move(g));
    }
    return out;
}

void MachineView::draw(Scene& scene) {
    const ImVec4 activeColour(1.0f, 0.82f, 0.25f, 1.0f);
    const ImVec4 grey(0.55f, 0.55f, 0.55f, 1.0f);
    const ImGuiIO& io = ImGui::GetIO();
    // Left of the view, below the top band with the back button; the shoot button stays clear.
    ImGui::SetNextWindowPos(ImVec2(8.0f, io.DisplaySize.y * 0.16f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(330.0f, io.DisplaySize.y * 0.5f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.88f);
    // Begin returns false when the window is collapsed or fully clipped; End must be called even
    // then.
    if (!ImGui::Begin("State machines (F1)")) {
        ImGui::End();
        return;
    }
    // Acts on the current window, so it has to come after Begin.
    ImGui::SetWindowFontScale(0.5f);
    MachineDebugger& debugger = scene.runtime().service<MachineDebugger>();
    if (debugger.paused()) {
        if (ImGui::Button("Continue")) debugger.resume();
        ImGui::SameLine();
        if (ImGui::Button("Step")) debugger.step();
        ImGui::SameLine();
        ImGui::TextColored(activeColour, "paused");
    } else if (ImGui::Button("Pause")) {
        debugger.pause();
    }
    if (!debugger.breakState().empty()) {
        ImGui::Text("Breakpoint: entering %s%s%s", debugger.breakMachine().c_str(),
                    debugger.breakMachine().empty() ? "" : ".", debugger.breakState().c_str());
        ImGui::SameLine();
        if (ImGui::SmallButton("clear")) debugger.clearBreakpoint();
    } else {
        ImGui::TextUnformatted("Breakpoint: click a state's \"break\"");
    }
    ImGui::Separator();

    std::vector<StateMachine*> machines = scene.findAll<StateMachine>(true);
    if (machines.empty()) ImGui::TextUnformatted("No machine in this scene.");
    for (StateMachine* m : machines) {
        ImGui::PushID(m);
        // Read once per machine, because the style colour pushed here must be popped under the
        // same condition at the end of the loop.
        const bool running = m->object().activeInHierarchy() && m->enabled();
        if (!running) ImGui::PushStyleColor(ImGuiCol_Text, grey);
        std::string title = m->machineName + " on " + m->object().name();
        if (!running) title += " (inactive)";
        // The title is also the header's ID, so adding "(inactive)" gives a separate open or
        // closed state: a machine that stops running gets a header that starts closed.
        if (ImGui::CollapsingHeader(title.c_str(), running ? ImGuiTreeNodeFlags_DefaultOpen : 0)) {
            for (const auto& st : m->states()) {
                ImGui::PushID(st.get());
                const bool active = st->name() == m->activeStateName();
                // An empty breakpoint machine matches every machine that has a state of that name;
                // otherwise both names must agree.
                const bool breaks =
                    debugger.breakState() == st->name() &&
                    (debugger.breakMachine().empty() || debugger.breakMachine() == m->machineName);
                // All states use the same button labels, so the buttons are told apart only by the
                // state's ID pushed above.
                if (ImGui::SmallButton(breaks ? "unbreak" : "break")) {
                    if (breaks)
                        debugger.clearBreakpoint();
                    else
                        debugger.setBreakpoint(m->machineName, st->name());
                }
                ImGui::SameLine();
                if (active)
                    ImGui::TextColored(activeColour, "> %s", st->name().c_str());
                else
                    ImGui::Text("  %s", st->name().c_str());
                // Names are passed as arguments, not as the format, so a percent sign in one
                // prints as it is.
                for (const Transition& t : st->transitions())
                    ImGui::Text("      %s", arrow(t).c_str());
                if (active)
                    for (const auto& a : st->actions())
                        ImGui::BulletText("%s%s", a->typeName(),
                                          a->finished() ? " (finished)" : "");
                ImGui::PopID();
            }
            for (const Transition& t : m->globalTransitions())
                ImGui::Text("  any state: %s", arrow(t).c_str());
            // The fixed "history" ID keeps the node open while the count in its label changes.
            if (!m->history().empty() &&
                ImGui::TreeNode("history", "Last %zu changes", m->history().size())) {
                // Walks backwards to put the latest entry on top.
                for (auto it = m->history().rbegin(); it != m->history().rend(); ++it)
                    ImGui::TextUnformatted(change(*it).c_str());
                ImGui::TreePop();
            }
            if (!m->variables().empty()) {
                ImGui::Separator();
                editVariables(m->variables());
            }
        }
        if (!running) ImGui::PopStyleColor();
        ImGui::PopID();
    }
    const GlobalVariables& globals = scene.runtime().service<GlobalVariables>();
    if (!globals.empty() && ImGui::CollapsingHeader("(globals)", ImGuiTreeNodeFlags_DefaultOpen))
        editVariables(globals);
    ImGui::End();
}

}  // namespace engine::fsm
