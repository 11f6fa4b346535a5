// What the live view shows of the running machines.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/fsm/MachineView.h"
#include "engine/fsm/StateMachine.h"

using namespace engine;
using namespace engine::fsm;

TEST(MachineView, ListsMachinesStatesTheActiveOneVariablesAndTheGlobalSet) {
    Runtime rt;
    Object& timer = rt.scene().create("Timer");
    StateMachine& m = timer.add<StateMachine>();
    m.machineName = "ElapsedTime";
    m.variables().add<IntVar>("seconds", 75);
    m.variables().add<StringVar>("clockText", "01:15");
    // The target is just a name at this point; the state it refers to is added afterwards.
    m.addState("Counting").addTransition("STOP", "Stopped");
    m.addState("Stopped");
    Object& hidden = rt.scene().create("Hidden");
    hidden.add<StateMachine>();
    // Without this the list would hold a third entry for the machine on this object.
    hidden.setActive(false);
    m.globals().add<BoolVar>("paused", true);
    // The step starts the machine in Counting; the event then moves it to Stopped at once, with no
    // further step.
    rt.step(0.1f);
    m.sendEvent("STOP");

    std::vector<MachineSummary> all = MachineView::summarise(rt.scene());
    ASSERT_EQ(all.size(), 2u) << "inactive objects are left out; the globals come last";
    EXPECT_EQ(all[0].object, "Timer");
    EXPECT_EQ(all[0].machine, "ElapsedTime");
    EXPECT_EQ(all[0].states, (std::vector<std::string>{"Counting", "Stopped"}));
    EXPECT_EQ(all[0].activeState, "Stopped");
    // Variables keep the order they were added in, and string values are shown in quotes.
    EXPECT_EQ(all[0].variables,
              (std::vector<std::string>{"seconds (int) = 75", "clockText (string) = \"01:15\""}));
    // The global set is listed as if it were one more machine, under a fixed name.
    EXPECT_EQ(all[1].machine, "(globals)");
    EXPECT_EQ(all[1].variables, std::vector<std::string>{"paused (bool) = true"});
}
