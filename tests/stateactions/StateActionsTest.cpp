// The game's three state actions inside running machines.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/fsm/ActionRegistry.h"
#include "engine/fsm/MachineFile.h"
#include "engine/fsm/StateMachine.h"
#include "stateactions/IsActiveInHierarchy.h"
#include "stateactions/SecondsToClock.h"
#include "stateactions/StateActions.h"
#include "stateactions/UiCanvasGroupGetAlpha.h"
#include "tests/testkit/EventFields.h"

using namespace engine::fsm;

// Minutes are rounded down and the seconds stay within 0 to 59, also below zero: -5 is minute -1
// plus 55 seconds, hence "-01:55", and -61 is -120 + 59, hence "-02:59". There is no hour field,
// so 6000 seconds give a three-digit "100:00".
TEST(SecondsToClock, Formats) {
    struct Case {
        int32_t seconds;
        const char* text;
    };
    for (Case c :
         {Case{0, "00:00"}, Case{75, "01:15"}, Case{59, "00:59"}, Case{3600, "60:00"},
          Case{6000, "100:00"}, Case{-5, "-01:55"}, Case{-60, "-01:00"}, Case{-61, "-02:59"}})
        EXPECT_EQ(SecondsToClock::Format(c.seconds), c.text) << c.seconds;
}

namespace {

// rt comes first because the initializers of owner and m use it, and members are built in
// declaration order. The sink keeps the address of this object, so a Fixture must stay where it
// was built.
struct Fixture {
    engine::Runtime rt;
    engine::Object& owner = rt.scene().create("Owner");
    StateMachine& m = owner.add<StateMachine>();
    std::vector<std::string> states;
    Fixture() {
        // Collects the "state" field of the "fsm" events in order, so a test can check the whole
        // path of states and not just the last one.
        rt.telemetry().setSink([this](const engine::Telemetry::Event& event) {
            if (event.type == "fsm") states.push_back(textOf(event, "state"));
        });
    }
};

}  // namespace

TEST(IsActiveInHierarchy, StoresBeforeSendingAndFollowsTheParents) {
    Fixture f;
    engine::Object& parent = f.rt.scene().create("Parent");
    engine::Object& panel = f.rt.scene().create("Panel", &parent);
    parent.setActive(false);
    // Starts true so that the false expected after the first step has to come from the action.
    auto seen = f.m.variables().add<BoolVar>("seen", true);
    State& watch = f.m.addState("Watch");
    auto& a = watch.add<IsActiveInHierarchy>();
    a.targetObject = Target::of(panel);
    a.isActive = "ON";
    a.isNotActive = "OFF";
    a.storeResult = seen;
    a.everyFrame = true;
    watch.addTransition("ON", "Shown");
    watch.addTransition("OFF", "Watch2");
    State& watch2 = f.m.addState("Watch2");
    watch2.addTransition("ON", "Shown");
    // The second state keeps polling with no "OFF" transition of its own.
    auto& poll = watch2.add<IsActiveInHierarchy>();
    poll.targetObject = Target::of(panel);
    poll.isActive = "ON";
    poll.storeResult = seen;
    poll.everyFrame = true;
    bool seenAtShown = false;
    // Copies the variable at the moment "Shown" is entered. If the event went out before the
    // store, this would still read the false left by the previous poll.
    struct Check : Action {
        const char* typeName() const override { return "Check"; }
        std::shared_ptr<BoolVar> v;
        bool* out = nullptr;
        void onEnter() override { *out = v->value; }
    };
    auto& check = f.m.addState("Shown").add<Check>();
    check.v = seen;
    check.out = &seenAtShown;

    f.rt.step(0.1f);
    EXPECT_FALSE(seen->value) << "active itself, under an inactive parent";
    EXPECT_EQ(f.m.activeStateName(), "Watch2");
    f.rt.step(0.1f);
    parent.setActive(true);
    f.rt.step(0.1f);
    EXPECT_EQ(f.m.activeStateName(), "Shown");
    EXPECT_TRUE(seenAtShown) << "the value is stored before the event is sent";
}

// With no object to test, the action must still finish, or a state waiting on kFinished would
// never be left. Landing in "Done" rather than "Off" shows that the isNotActive event was not
// sent, and stored would have lost its true if a false had been written.
TEST(IsActiveInHierarchy, NothingToTestStoresAndSendsNothingButFinishes) {
    Fixture f;
    auto stored = f.m.variables().add<BoolVar>("stored", true);
    State& s = f.m.addState("Test");
    auto& a = s.add<IsActiveInHierarchy>();
    a.targetObject = Target{};  // names nothing
    a.storeResult = stored;
    a.isNotActive = "OFF";
    s.addTransition("OFF", "Off");
    s.addTransition(StateMachine::kFinished, "Done");
    f.m.addState("Off");
    f.m.addState("Done");
    f.rt.step(0.1f);
    EXPECT_TRUE(stored->value);
    EXPECT_EQ(f.m.activeStateName(), "Done");

    Fixture g;  // an active object with isActive unset: stores true, sends nothing
    auto result = g.m.variables().add<BoolVar>("result", false);
    State& t = g.m.addState("Test");
    auto& b = t.add<IsActiveInHierarchy>();
    b.targetObject = Target::owner();
    b.storeResult = result;
    // everyFrame keeps the action running instead of finishing; the single "Test" in g.states
    // shows that two frames caused no second entry.
    b.everyFrame = true;
    g.rt.step(0.1f);
    g.rt.step(0.1f);
    EXPECT_TRUE(result->value);
    EXPECT_EQ(g.states, std::vector<std::string>{"Test"});
}

TEST(UiCanvasGroupGetAlpha, ReadsTheGroupAndLeavesTheVariableWithoutOne) {
    Fixture f;
    engine::Object& panel = f.rt.scene().create("Panel");
    auto& group = panel.add<engine::CanvasGroup>();
    group.alpha = 0.25f;
    engine::Object& bare = f.rt.scene().create("Bare");
    // Both variables start at -1, which the group never holds here, so a read can be told apart
    // from an untouched variable.
    auto alpha = f.m.variables().add<FloatVar>("alpha", -1.0f);
    auto other = f.m.variables().add<FloatVar>("other", -1.0f);
    State& s = f.m.addState("Read");
    auto& read = s.add<UiCanvasGroupGetAlpha>();
    read.targetObject = Target::of(panel);
    read.alpha = alpha;
    read.everyFrame = true;
    auto& none = s.add<UiCanvasGroupGetAlpha>();
    none.targetObject = Target::of(bare);
    none.alpha = other;
    f.rt.step(0.1f);
    EXPECT_FLOAT_EQ(alpha->value, 0.25f);
    // Changed after the first read, so 0.75 can only arrive through the everyFrame poll.
    group.alpha = 0.75f;
    f.rt.step(0.1f);
    EXPECT_FLOAT_EQ(alpha->value, 0.75f);
    EXPECT_FLOAT_EQ(other->value, -1.0f);
}

TEST(StateActions, WithoutEveryFrameEachWorksOncePerEntry) {
    Fixture f;
    // The registry must know the three actions before build, which looks them up by the names in
    // the JSON.
    registerStateActions(f.rt.service<ActionRegistry>());
    f.rt.scene().create("Panel").add<engine::CanvasGroup>();
    MachineFile::build(f.m, "fsm/Once.json", R"({
      "machine": "Once",
      "events": ["AGAIN"],
      "variables": [{"name": "s", "type": "int", "value": 75},
                    {"name": "text", "type": "string"},
                    {"name": "a", "type": "float"},
                    {"name": "on", "type": "bool"}],
      "states": [{"name": "A", "actions": [
          {"action": "SecondsToClock", "secondsToCalculate": "s", "storeResult": "text"},
          {"action": "UiCanvasGroupGetAlpha", "targetObject": {"object": "Panel"}, "alpha": "a"},
          {"action": "IsActiveInHierarchy", "targetObject": "owner", "storeResult": "on"}
        ], "transitions": {"AGAIN": "A"}}]
    })",
                       f.rt.service<ActionRegistry>());
    auto text = f.m.variable<StringVar>("text");
    auto a = f.m.variable<FloatVar>("a");
    auto on = f.m.variable<BoolVar>("on");
    f.rt.step(0.1f);
    EXPECT_EQ(text->value, "01:15");
    EXPECT_FLOAT_EQ(a->value, 1.0f);
    EXPECT_TRUE(on->value);
    // New input and overwritten outputs make a repeated run visible: it would write "00:05" over
    // "x", 1 over 0 and true over false.
    f.m.variable<IntVar>("s")->value = 5;
    text->value = "x";
    a->value = 0.0f;
    on->value = false;
    for (int i = 0; i < 3; ++i) f.rt.step(0.1f);
    EXPECT_EQ(text->value, "x") << "finished at entry: no more work";
    EXPECT_EQ(a->value, 0.0f);
    EXPECT_FALSE(on->value);
    // The self-transition enters "A" again, and its actions run inside sendEvent: the results are
    // checked with no step in between.
    f.m.sendEvent("AGAIN");
    EXPECT_EQ(text->value, "00:05");
    EXPECT_TRUE(on->value);
    EXPECT_EQ(f.states, (std::vector<std::string>{"A", "A"}));
}
