// What the live view shows of the running machines.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/fsm/MachineView.h"
#include "engine/fsm/StateMachine.h"
#include "engine/fsm/WaitSeconds.h"

using namespace engine;
using namespace engine::fsm;

// One running machine, one on an inactive object and the global variables each give a summary, and
// the checks below read all three.
TEST(MachineView, ShowsStatesTransitionsActionsHistoryVariablesAndMachinesNotRunning) {
    Runtime rt;
    Object& timer = rt.scene().create("Timer");
    StateMachine& m = timer.add<StateMachine>();
    m.machineName = "ElapsedTime";
    m.variables().add<IntVar>("seconds", 75);
    m.variables().add<StringVar>("clockText", "01:15");
    m.addState("Counting").addTransition("STOP", "Stopped");
    // The five-second wait cannot end within this test, so WaitSeconds is still the active action
    // when the summary is taken.
    m.addState("Stopped").add<WaitSeconds>().time = 5.0f;
    m.addGlobalTransition("RESET", "Counting");
    Object& hidden = rt.scene().create("Hidden");
    hidden.add<StateMachine>().machineName = "Idle";
    // Switched off before the first step, so this machine never starts, yet it must still be
    // listed, with running false.
    hidden.setActive(false);
    m.globals().add<BoolVar>("paused", true);
    // The first step starts the machine in Counting, the state added first, and brings the clock
    // to 0.10 s. STOP is then sent outside any step and takes effect at once, which is why both
    // history lines carry the same time.
    rt.step(0.1f);
    m.sendEvent("STOP");

    std::vector<MachineSummary> all = MachineView::summarise(rt.scene());
    ASSERT_EQ(all.size(), 3u) << "machines on inactive objects too; the globals come last";
    const MachineSummary& s = all[0];
    EXPECT_EQ(s.object, "Timer");
    EXPECT_EQ(s.machine, "ElapsedTime");
    EXPECT_TRUE(s.running);
    ASSERT_EQ(s.states.size(), 2u);
    EXPECT_EQ(s.states[0].name, "Counting");
    EXPECT_EQ(s.states[0].transitions, std::vector<std::string>{"STOP -> Stopped"});
    EXPECT_TRUE(s.states[1].transitions.empty());
    EXPECT_EQ(s.globalTransitions, std::vector<std::string>{"RESET -> Counting"});
    EXPECT_EQ(s.activeState, "Stopped");
    EXPECT_EQ(s.activeActions, std::vector<std::string>{"WaitSeconds"});
    EXPECT_EQ(s.history, (std::vector<std::string>{"0.10 s: start in Counting",
                                                   "0.10 s: Counting -> Stopped on STOP"}));
    EXPECT_EQ(s.variables,
              (std::vector<std::string>{"seconds (int) = 75", "clockText (string) = \"01:15\""}));
    EXPECT_EQ(all[1].machine, "Idle");
    EXPECT_FALSE(all[1].running);
    EXPECT_EQ(all[2].machine, "(globals)");
    EXPECT_EQ(all[2].variables, std::vector<std::string>{"paused (bool) = true"});
}

TEST(MachineView, TheHistoryKeepsTheLatestChangesWithTheirEvents) {
    Runtime rt;
    StateMachine& m = rt.scene().create("Pinger").add<StateMachine>();
    m.addState("A").addTransition("GO", "B");
    m.addState("B").addTransition("GO", "A");
    rt.step(0.1f);
    // The step has entered A, so odd sends go to B and even ones back to A; the 30th is therefore
    // B to A, the entry expected at the back. With the start that makes 31 changes, and the
    // history must hold exactly kHistory of them, dropping the oldest.
    for (int i = 0; i < 30; ++i) m.sendEvent("GO");
    ASSERT_EQ(m.history().size(), StateMachine::kHistory);
    EXPECT_EQ(m.history().back().from, "B");
    EXPECT_EQ(m.history().back().to, "A");
    EXPECT_EQ(m.history().back().event, "GO");
    EXPECT_EQ(MachineView::summarise(rt.scene())[0].history.size(), StateMachine::kHistory);
}
