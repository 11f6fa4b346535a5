// State machines driven through the frame loop: entry, update, finish, events, transitions,
// global and detached variables.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/fsm/SendEvent.h"
#include "engine/fsm/SetVariable.h"
#include "engine/fsm/StateMachine.h"
#include "engine/fsm/WaitSeconds.h"
#include "tests/testkit/EventFields.h"
#include "tests/testkit/TestSupport.h"

namespace {

using namespace engine;
using namespace engine::fsm;

/// Counts its hooks; finishes after `updatesToFinish` updates (0: at entry, -1: never).
class Probe : public Action {
  public:
    const char* typeName() const override { return "Probe"; }
    // With updatesToFinish at 0 the action ends inside its own entry, so a test can tell finishing
    // at entry from finishing in an update.
    void onEnter() override {
        ++enters;
        if (updatesToFinish == 0) finish();
    }
    void onUpdate() override {
        ++updates;
        // sinceEntry counts only when a limit above zero is set. With a limit of 2 the first
        // update leaves it at 1 and the second reaches 2 and finishes.
        if (updatesToFinish > 0 && ++sinceEntry >= updatesToFinish) finish();
    }
    // Only sinceEntry starts again here; enters, updates and exits add up over all entries, so
    // tests compare them with totals.
    void onExit() override {
        ++exits;
        sinceEntry = 0;
    }
    int updatesToFinish = -1;
    int enters = 0, updates = 0, exits = 0, sinceEntry = 0;
};

struct Fixture {
    Runtime rt;
    std::vector<std::string> entered;  // "machine:state" of each "fsm" event
    Fixture() {
        // The sink holds a pointer to this fixture and appends to entered, so the fixture has to
        // stay where it was built while rt can still send events.
        rt.telemetry().setSink([this](const Telemetry::Event& event) {
            if (event.type == "fsm")
                entered.push_back(textOf(event, "machine") + ":" + textOf(event, "state"));
        });
    }
    // Gives the object and its machine the same name, which is the part before the colon in
    // entered. The reference points into rt's scene, so it is good only while the fixture lives.
    StateMachine& machine(const std::string& name) {
        StateMachine& m = rt.scene().create(name).add<StateMachine>();
        m.machineName = name;
        return m;
    }
};

}  // namespace

TEST(StateMachine, FinishedStateSendsFinishedOnceAndTheMachineMovesOn) {
    Fixture f;
    StateMachine& m = f.machine("M");
    State& wait = m.addState("Wait");
    wait.add<WaitSeconds>().time = 0.25f;
    Probe& never = m.addState("Done").add<Probe>();
    // FINISHED has to wait for all the actions of the state: the probe added below ends at entry,
    // yet the machine stays in Wait until WaitSeconds is done too.
    wait.addTransition(StateMachine::kFinished, "Done");
    Probe& alongside = wait.add<Probe>();
    alongside.updatesToFinish = 0;

    // The steps add up to 0.1, 0.2 and 0.3 s against a wait of 0.25 s, so the first two leave the
    // machine in Wait and the third moves it on.
    f.rt.step(0.1f);
    EXPECT_EQ(m.activeStateName(), "Wait");
    f.rt.step(0.1f);
    EXPECT_EQ(m.activeStateName(), "Wait");
    f.rt.step(0.1f);  // the third update: 0.3 s waited
    EXPECT_EQ(m.activeStateName(), "Done");
    EXPECT_EQ(alongside.enters, 1);
    EXPECT_EQ(alongside.updates, 0) << "a finished action gets no more updates";
    EXPECT_EQ(alongside.exits, 1);
    EXPECT_EQ(never.enters, 1);
    for (int i = 0; i < 5; ++i) f.rt.step(0.1f);
    EXPECT_EQ(never.updates, 5);  // none in the frame it was entered from Wait's update
    EXPECT_EQ(f.entered, (std::vector<std::string>{"M:Wait", "M:Done"}));
}

TEST(StateMachine, AnEventFromAnActionSkipsTheRestOfItsState) {
    Fixture f;
    StateMachine& m = f.machine("M");
    auto counter = m.variables().add<IntVar>("n", 0);
    State& a = m.addState("A");
    // SendEvent fires GO while A is still being entered, so the move to B happens before SetInt,
    // next in the list, gets its turn.
    a.add<SendEvent>().sendEvent = "GO";
    auto& set = a.add<SetInt>();
    // The action and the test share one variable, so a value still at 0 shows that SetInt did not
    // run, not that it wrote elsewhere.
    set.variable = counter;
    set.value = 7;
    a.addTransition("GO", "B");
    Probe& b = m.addState("B").add<Probe>();
    f.rt.step(0.1f);
    EXPECT_EQ(m.activeStateName(), "B");
    EXPECT_EQ(counter->value, 0) << "the action after the one that sent the event never ran";
    EXPECT_EQ(b.enters, 1);
}

TEST(StateMachine, GlobalTransitionsLeaveAnyStateAndUnknownEventsAreDropped) {
    Fixture f;
    StateMachine& m = f.machine("M");
    Probe& a = m.addState("A").add<Probe>();
    m.addState("B").addTransition("BACK", "A");
    m.addState("Over");
    m.addGlobalTransition("END", "Over");
    // The event is dropped, not kept for later: had it been queued, the first step would end in
    // Over instead of A.
    m.sendEvent("END");  // before start: nothing is active yet
    f.rt.step(0.1f);
    EXPECT_EQ(m.activeStateName(), "A");
    m.sendEvent("NOTHING");
    m.sendEvent("BACK");  // a transition of another state
    EXPECT_EQ(m.activeStateName(), "A");
    m.sendEvent("END");
    EXPECT_EQ(m.activeStateName(), "Over");
    // A single exit shows that the two dropped events did not leave and re-enter A on the way.
    EXPECT_EQ(a.exits, 1);
    EXPECT_EQ(f.entered, (std::vector<std::string>{"M:A", "M:Over"}));
}

TEST(StateMachine, ActionsRunOncePerEntryUnlessTheyKeepGoing) {
    Fixture f;
    StateMachine& m = f.machine("M");
    State& a = m.addState("A");
    Probe& once = a.add<Probe>();
    once.updatesToFinish = 0;
    Probe& twoUpdates = a.add<Probe>();
    twoUpdates.updatesToFinish = 2;
    a.addTransition("AGAIN", "A");
    // Four steps are more than the two updates the second probe needs, so a count of 2 shows that
    // updates stop once it has finished. A has no FINISHED transition, so the machine stays there.
    for (int i = 0; i < 4; ++i) f.rt.step(0.1f);
    EXPECT_EQ(twoUpdates.updates, 2);
    m.sendEvent("AGAIN");  // re-entering the state starts every action afresh
    for (int i = 0; i < 4; ++i) f.rt.step(0.1f);
    EXPECT_EQ(once.enters, 2);
    EXPECT_EQ(once.updates, 0);
    EXPECT_EQ(twoUpdates.enters, 2);
    // The exit on AGAIN put sinceEntry back to 0, so the second entry takes two updates of its
    // own: 2 + 2 = 4.
    EXPECT_EQ(twoUpdates.updates, 4);
}

TEST(StateMachine, StatesThatFinishAtOnceInALoopStopAfterALimitWithAnError) {
    test_support::LogCapture log;
    Fixture f;
    StateMachine& m = f.machine("Loop");
    // A state without actions is finished as soon as it is entered, so Ping and Pong would hand
    // over to each other without end inside one step.
    m.addState("Ping").addTransition(StateMachine::kFinished, "Pong");
    m.addState("Pong").addTransition(StateMachine::kFinished, "Ping");
    f.rt.step(0.1f);
    // The extra one is the entry at the start, which is not a transition; kMaxChain transitions
    // follow it before the machine stops.
    EXPECT_EQ(f.entered.size(), static_cast<size_t>(StateMachine::kMaxChain) + 1);
    ASSERT_EQ(log.count("FSM: machine \"Loop\""), 1u);
    f.rt.step(0.1f);  // the state it stays in has already sent its FINISHED
    EXPECT_EQ(f.entered.size(), static_cast<size_t>(StateMachine::kMaxChain) + 1);
}

TEST(StateMachineVariables, OwnSetThenGlobalSetThenADetachedVariable) {
    Fixture f;
    StateMachine& one = f.machine("One");
    StateMachine& two = f.machine("Two");
    one.globals().add<IntVar>("score", 5);
    one.globals().add<StringVar>("shared", "g");
    // Two now has a "shared" of its own that hides the global one, while One, with no variables of
    // its own, still reaches the global.
    two.variables().add<StringVar>("shared", "own");

    auto score = two.variable<IntVar>("score");
    // score is a handle to the global variable itself, not a copy, so the 9 written through Two is
    // what One reads next.
    score->value = 9;
    EXPECT_EQ(one.variable<IntVar>("score")->value, 9) << "both machines see one global set";
    EXPECT_EQ(two.variable<StringVar>("shared")->value, "own");
    EXPECT_EQ(one.variable<StringVar>("shared")->value, "g");

    struct Case {
        const char* name;
        bool asFloat;
    };
    // Undefined names, and defined names asked as another type, give detached variables.
    for (Case c : {Case{"missing", false}, Case{"score", true}, Case{"shared", true}}) {
        // Names the case in a failure message, since the same checks run for several names.
        SCOPED_TRACE(c.name);
        if (c.asFloat) {
            auto v = one.variable<FloatVar>(c.name);
            EXPECT_TRUE(v->detached());
            // The write stays in this detached variable. The next lookup gives a fresh one at 0,
            // so a mistyped name cannot carry a value from one place to another.
            v->value = 3.0f;
            EXPECT_EQ(one.variable<FloatVar>(c.name)->value, 0.0f);
        } else {
            auto v = one.variable<IntVar>(c.name);
            EXPECT_TRUE(v->detached());
            v->value = 3;
            EXPECT_EQ(one.variable<IntVar>(c.name)->value, 0);
        }
    }
    // Asking for "score" as a float and writing 3 left the int at 9, and the failed lookups added
    // nothing: One still has no variables and the global set still has its two.
    EXPECT_EQ(one.variable<IntVar>("score")->value, 9);
    EXPECT_EQ(one.variables().all().size(), 0u);
    EXPECT_EQ(one.globals().all().size(), 2u);

    Runtime other;  // another run has its own global set
    EXPECT_TRUE(other.service<GlobalVariables>().empty());
}
