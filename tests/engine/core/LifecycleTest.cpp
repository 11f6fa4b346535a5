/*
 * Checks the order of component steps, contacts, routines, removals, scene loads and kind queries
 * by running frames with step() and comparing what was logged. Components write through note()
 * into the vector that gLog points at, which the fixture sets before a test and resets after it.
 * Where a test compares the whole log, an additional step fails it just as a missing or misplaced
 * one does. Some tests clear the log midway, so their later lists cover only what happened since
 * then.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "tests/testkit/ProgrammerErrorCheck.h"

using namespace engine;

namespace {

// Null outside a running test, in which case note() drops the text instead of writing to a log
// that is gone.
std::vector<std::string>* gLog = nullptr;
void note(const std::string& s) {
    if (gLog) gLog->push_back(s);
}

// Logs its steps as "id:step", so a test with several probes can tell whose step ran. A step that
// must not happen shows up as an unexpected entry.
struct Probe : Component {
    std::string id;
    explicit Probe(std::string name = "p") : id(std::move(name)) {}
    void onCreate() override { note(id + ":create"); }
    void onEnable() override { note(id + ":enable"); }
    void onStart() override { note(id + ":start"); }
    void onUpdate() override { note(id + ":update"); }
    void onDisable() override { note(id + ":disable"); }
    void onDestroy() override { note(id + ":destroy"); }
    void onTriggerEnter2D(Collider2D&) override { note(id + ":contact"); }
};

// Looks up its sibling in its creation step: templates must run creation after the build.
struct NeedsSibling : Component {
    // Stays false if the sibling is absent when onCreate() runs. The template below adds this
    // component before the Probe, so running creation straight from add() would leave it false.
    bool found = false;
    void onCreate() override { found = object().get<Probe>() != nullptr; }
};

struct Framer : Component {
    // startRoutine() runs the body up to its first wait at once, so "routine:begin" is logged
    // inside the start step, ahead of the first "update".
    void onStart() override { startRoutine(run()); }
    void onUpdate() override { note("update"); }
    Routine run() {
        note("routine:begin");
        for (;;) {
            NextFrame next;
            co_await next;
            note("routine:frame");
            EndOfFrame end;
            co_await end;
            note("routine:end-of-frame");
        }
    }
};

// The log is a fixture member, so it outlives a Runtime declared in the test body. Steps that run
// while that Runtime ends still have a vector to write to.
struct Fixture : ::testing::Test {
    std::vector<std::string> log;
    void SetUp() override { gLog = &log; }
    void TearDown() override { gLog = nullptr; }
};

}  // namespace

using Lifecycle = Fixture;

TEST_F(Lifecycle, StepsRunInOrderOnce) {
    Runtime rt;
    Object& o = rt.scene().create("o");
    o.add<Probe>();
    // On an active object add() itself runs creation and enabling; the start step waits for the
    // next frame.
    EXPECT_EQ(log, (std::vector<std::string>{"p:create", "p:enable"}));
    rt.step(0.1f);
    rt.step(0.1f);
    EXPECT_EQ(
        log, (std::vector<std::string>{"p:create", "p:enable", "p:start", "p:update", "p:update"}));
    log.clear();
    o.setActive(false);
    rt.step(0.1f);
    o.setActive(true);
    rt.scene().destroy(o);
    rt.step(0.1f);
    // Switching off and on runs only disable and enable, with no second create or start, and the
    // hidden frame logs nothing. destroy() merely marks the object: it still gets "p:update" in
    // the following step, then "p:disable" and "p:destroy" at the end of that frame.
    EXPECT_EQ(log, (std::vector<std::string>{"p:disable", "p:enable", "p:update", "p:disable",
                                             "p:destroy"}));
}

TEST_F(Lifecycle, InactiveObjectIsCreatedOnFirstActivation) {
    Runtime rt;
    Object& o = rt.scene().create("o");
    o.setActive(false);
    o.add<Probe>();
    rt.step(0.1f);
    // Nothing ran, not even creation: a component added to an inactive object is held back until
    // the object is first activated.
    EXPECT_TRUE(log.empty());
    o.setActive(true);
    rt.step(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"p:create", "p:enable", "p:start", "p:update"}));
}

TEST_F(Lifecycle, TemplateRunsCreationAfterBuild) {
    Runtime rt;
    Template t{"thing", [](Object& root) {
                   // The order matters: the component that looks for its sibling goes in first, so
                   // the sibling does not exist yet at this point of the build.
                   root.add<NeedsSibling>();
                   root.add<Probe>();
               }};
    Object& o = rt.scene().instantiate(t, {3, 4, 0});
    EXPECT_TRUE(o.get<NeedsSibling>()->found);
    EXPECT_EQ(o.position(), (Vec3{3, 4, 0}));
    EXPECT_EQ(o.localEulerAngles(), (Vec3{}));
}

TEST_F(Lifecycle, FrameOrderAcrossStepsAndRoutines) {
    Runtime rt;
    rt.scene().create("o").add<Framer>();
    rt.setDrawHook([](Runtime& r) {
        note("draw");
        r.scene().runGui();
    });
    rt.step(0.1f);
    rt.step(0.1f);
    // Frame 1 gives "routine:begin", "update", "draw"; frame 2 gives the rest. The next-frame wait
    // began in frame 1's start step, so frame 1 does not resume it. In frame 2 it resumes after
    // the per-frame step and before drawing, and the end-of-frame wait it then begins resumes
    // after drawing in that same frame.
    EXPECT_EQ(log, (std::vector<std::string>{"routine:begin", "update", "draw", "update",
                                             "routine:frame", "draw", "routine:end-of-frame"}));
}

TEST_F(Lifecycle, ContactsComeBeforeStartsAndUpdates) {
    Runtime rt;
    Object& a = rt.scene().create("a");
    // Both circles stay at the default position, so they overlap from the first frame on. Only the
    // object "a" has a Probe, so only its side of the contact is logged.
    a.add<CircleCollider2D>().mover = true;
    a.add<Probe>("a");
    Object& b = rt.scene().create("b");
    b.add<CircleCollider2D>();
    // Drops the create and enable entries, leaving only what the frame itself does.
    log.clear();
    rt.step(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"a:contact", "a:start", "a:update"}));
}

TEST_F(Lifecycle, QueriesFindPendingRemovalsUntilEndOfFrame) {
    Runtime rt;
    Object& o = rt.scene().create("o");
    o.add<Probe>();
    Object& child = rt.scene().create("child", &o);
    child.add<Probe>("c");
    rt.scene().destroy(o);
    // Destroying the parent takes the child along, but both stay visible to queries until the
    // frame ends.
    EXPECT_EQ(rt.scene().findAll<Probe>().size(), 2u);
    rt.step(0.1f);
    EXPECT_TRUE(rt.scene().findAll<Probe>().empty());
    EXPECT_EQ(rt.scene().objectCount(), 0u);
}

TEST_F(Lifecycle, ImmediateAndDelayedRemoval) {
    Runtime rt;
    Object& a = rt.scene().create("a");
    a.add<Probe>("a");
    Ref<Object> ra(a);
    rt.scene().destroyImmediate(a);
    // The removal is complete when destroyImmediate() returns, with no step in between. The
    // reference to the object must not be used from here on; the handle can still be asked and
    // reads empty.
    EXPECT_FALSE(ra);
    EXPECT_TRUE(rt.scene().findAll<Probe>().empty());

    Object& b = rt.scene().create("b");
    Ref<Object> rb(b);
    rt.scene().destroy(b, 0.25f);
    rt.step(0.1f);
    rt.step(0.1f);
    // After two steps 0.2 s have passed, less than the delay of 0.25 s. The third step brings it
    // to 0.3 s and the object goes.
    EXPECT_TRUE(rb);
    rt.step(0.1f);
    EXPECT_FALSE(rb);
}

namespace {
struct SelfRemover : Component {
    // Runs inside add(), so the object is removed while a component is still being added to it.
    // The test therefore uses neither the object nor the result of add() afterwards and looks the
    // object up by name.
    void onCreate() override { scene().destroyImmediate(object()); }
};
}  // namespace

TEST_F(Lifecycle, ComponentMayRemoveItsOwnObjectInItsCreationStep) {
    Runtime rt;
    Object& o = rt.scene().create("dup");
    o.add<SelfRemover>();
    rt.step(0.1f);
    EXPECT_EQ(rt.scene().findObject("dup"), nullptr);
}

namespace {
struct Kept : Component {};

// Adds a component to its own object while that object is being removed.
struct AddsOnDestroy : Component {
    void onDestroy() override {
        note("adds");
        // Grows the object's component list while the removal is working through that object, so
        // the removal must not rely on the list keeping its size or its place in memory.
        object().add<Probe>("late");
    }
};
}  // namespace

TEST_F(Lifecycle, RemovalSurvivesStepsThatAddComponents) {
    Runtime rt;
    Object& o = rt.scene().create("o");
    o.add<AddsOnDestroy>();
    o.add<Probe>("p");
    rt.scene().destroy(o);
    rt.step(0.1f);
    EXPECT_EQ(rt.scene().objectCount(), 0u);
    EXPECT_NE(std::find(log.begin(), log.end(), "adds"), log.end());
    // The component added after the one that grows the list still gets its removal step. Only the
    // presence of the two entries is checked, not their order or what "late" logs.
    EXPECT_NE(std::find(log.begin(), log.end(), "p:destroy"), log.end());
}

TEST_F(Lifecycle, SceneLoadKeepsMarkedObjects) {
    Runtime rt;
    int builds = 0;
    // Counts how often scene A is built, so that the reload at the end can be shown to build the
    // active scene and not this one.
    rt.registerScene("A", [&](Scene& s) {
        ++builds;
        s.create("fromA").add<Probe>("a");
    });
    rt.registerScene("B", [](Scene& s) { s.create("fromB"); });
    ASSERT_TRUE(rt.loadScene("A"));
    Object& keeper = rt.scene().create("keeper");
    keeper.add<Kept>();
    keeper.keepAcrossLoads();
    rt.step(0.1f);
    EXPECT_TRUE(rt.loadScene("B"));
    // An unknown name is reported and refused, and the scene loaded before it stays active.
    test_support::expectProgrammerError([&] { EXPECT_FALSE(rt.loadScene("missingScene")); },
                                        "no scene named 'missingScene' is registered");
    EXPECT_EQ(rt.activeSceneName(), "B");
    // Outside a frame loadScene() replaces the scene before it returns, so the unmarked object is
    // gone without another step.
    EXPECT_EQ(rt.scene().findObject("fromA"), nullptr);
    EXPECT_NE(rt.scene().findObject("keeper"), nullptr);

    // A load requested inside a frame happens at its end.
    rt.setInputHook([](Runtime& r) { r.reloadScene(); });
    rt.step(0.1f);
    rt.setInputHook(nullptr);
    EXPECT_NE(rt.scene().findObject("fromB"), nullptr);
    // The reload built B, the active scene, again, so A's builder has still run only once.
    EXPECT_EQ(builds, 1);
    EXPECT_NE(rt.scene().findObject("keeper"), nullptr);
}

namespace {

// Shows hidden objects from its start step.
struct Shows : Component {
    std::vector<Object*> targets;
    void onStart() override {
        note("shows:start");
        for (Object* t : targets) t->setActive(true);
    }
};

// Picks the start entries out of the log. ":start" has 6 characters, so the size test asks for at
// least one character of id before it and also keeps the subtraction from wrapping around on short
// entries.
std::vector<std::string> startsIn(const std::vector<std::string>& log) {
    std::vector<std::string> out;
    for (const std::string& s : log)
        if (s.size() > 6 && s.compare(s.size() - 6, 6, ":start") == 0) out.push_back(s);
    return out;
}

}  // namespace

TEST_F(Lifecycle, WaitingComponentsStartInCreationOrderOnceTheyCan) {
    Runtime rt;
    Scene& s = rt.scene();
    Object& a = s.create("a");
    a.setActive(false);
    a.add<Probe>("a");
    Object& b = s.create("b");
    b.setActive(false);
    b.add<Probe>("b");
    Probe& d = s.create("d").add<Probe>("d");
    // Waits for a different reason than the two above: its object is active, but the component
    // itself is disabled.
    d.setEnabled(false);
    s.create("c").add<Probe>("c");
    rt.step(0.1f);
    rt.step(0.1f);
    EXPECT_EQ(startsIn(log), (std::vector<std::string>{"c:start"}));
    log.clear();
    // Made ready in the order d, b, a, the reverse of creation, so the expected a, b, d cannot
    // come from the order of these calls.
    d.setEnabled(true);
    b.setActive(true);
    a.setActive(true);
    rt.step(0.1f);
    EXPECT_EQ(startsIn(log), (std::vector<std::string>{"a:start", "b:start", "d:start"}));

    // Shown from a start step: one created earlier starts next frame, one created later now.
    log.clear();
    Object& early = s.create("early");
    early.setActive(false);
    early.add<Probe>("early");
    Shows& shows = s.create("shows").add<Shows>();
    Object& late = s.create("late");
    late.setActive(false);
    late.add<Probe>("late");
    shows.targets = {&late, &early};
    rt.step(0.1f);
    EXPECT_EQ(startsIn(log), (std::vector<std::string>{"shows:start", "late:start"}));
    rt.step(0.1f);
    EXPECT_EQ(startsIn(log),
              (std::vector<std::string>{"shows:start", "late:start", "early:start"}));
}

TEST_F(Lifecycle, KindQueriesFollowAddsRemovalsAndActivation) {
    Runtime rt;
    Scene& s = rt.scene();
    // The per-frame visit sees what the list holds, in its order, at every turn below.
    auto visitsAsListed = [&s](bool includeInactive) {
        // Compares the pointers in sequence, so a visit in another order fails as well as one that
        // misses or repeats a collider.
        std::vector<Collider2D*> visited;
        s.forEach<Collider2D>([&visited](Collider2D* c) { visited.push_back(c); }, includeInactive);
        return visited == s.findAll<Collider2D>(includeInactive);
    };
    Object& first = s.create("first");
    first.add<CircleCollider2D>();
    EXPECT_EQ(s.findAll<Collider2D>().size(), 1u);  // the index of this kind is built here
    // Added after the index exists, so from here on the colliders have to be entered into it
    // rather than found by a fresh search.
    Object& hidden = s.create("hidden");
    hidden.setActive(false);
    auto& hiddenCollider = hidden.add<CircleCollider2D>();
    Object& second = s.create("second");
    auto& secondCollider = second.add<CircleCollider2D>();
    // A component of another kind on the same object, which must not turn up among the colliders.
    second.add<Probe>();
    EXPECT_EQ(s.findAll<Collider2D>(),
              (std::vector<Collider2D*>{first.get<Collider2D>(), &secondCollider}));
    EXPECT_EQ(s.findAll<Collider2D>(true).size(), 3u);
    EXPECT_TRUE(visitsAsListed(false));
    EXPECT_TRUE(visitsAsListed(true));
    hidden.setActive(true);
    EXPECT_EQ(s.find<CircleCollider2D>(), first.get<CircleCollider2D>());
    // Once shown, the hidden collider takes the place its creation gives it, between the first and
    // the second, and does not go to the end of the list.
    EXPECT_EQ(s.findAll<Collider2D>()[1], &hiddenCollider);
    s.destroy(first);
    EXPECT_EQ(s.findAll<Collider2D>().size(), 3u);  // still found until the end of the frame
    EXPECT_TRUE(visitsAsListed(false));
    rt.step(0.1f);
    EXPECT_EQ(s.findAll<Collider2D>(),
              (std::vector<Collider2D*>{&hiddenCollider, &secondCollider}));
    EXPECT_TRUE(visitsAsListed(false));
    EXPECT_TRUE(visitsAsListed(true));
    // The first query for this kind comes after an object has been removed; it finds the one
    // Probe, on the second object.
    EXPECT_EQ(s.findAll<Probe>().size(), 1u);
}

namespace {

// Logs its per-frame step and runs what the test gives it there.
struct Stepper : Component {
    std::string id;
    // May be empty, in which case the step only logs. The actions given below run once, because
    // they clear themselves as their last statement, after their captures have been used.
    std::function<void()> action;
    explicit Stepper(std::string name) : id(std::move(name)) {}
    void onUpdate() override {
        note(id);
        if (action) action();
    }
};

// No per-frame step of its own: the pass drops it, the interface pass still visits it.
struct Drawer : Component {
    void onGui() override { note("gui"); }
    bool wantsGui() const override { return true; }
};

}  // namespace

TEST_F(Lifecycle, ChangesDuringThePerFrameStepsTakeEffectByCreationOrder) {
    Runtime rt;
    Scene& s = rt.scene();
    std::vector<Stepper*> p;
    // Created in this order, so the index in p is also the place in the pass.
    for (const char* id : {"p0", "p1", "p2", "p3", "p4", "p5"})
        p.push_back(&s.create(id).add<Stepper>(id));
    Object& hidden = s.create("hidden");
    Stepper& inHidden = hidden.add<Stepper>("h");
    rt.step(0.1f);
    p[0]->setEnabled(false);
    p[4]->setEnabled(false);
    hidden.setActive(false);
    rt.step(0.1f);  // p0, p4 and h leave the pass
    EXPECT_EQ(log, (std::vector<std::string>{"p0", "p1", "p2", "p3", "p4", "p5", "h", "p1", "p2",
                                             "p3", "p5"}));
    log.clear();
    // From p1's step: one before it joins next frame, those after it step in this frame when
    // they can, a removed one never steps again; toggling one off and on keeps its step.
    p[1]->action = [&] {
        p[0]->setEnabled(true);
        p[4]->setEnabled(true);
        hidden.setActive(true);
        p[3]->setEnabled(false);
        s.destroyImmediate(p[2]->object());
        p[5]->setEnabled(false);
        p[5]->setEnabled(true);
        p[1]->action = nullptr;
    };
    rt.step(0.1f);
    // p0 lies before p1, so its turn has already passed and it waits for the next frame. p4 and h
    // lie after p1 and step now. p2 is removed, p3 is disabled, and p5 was switched off and on
    // again before its turn, so it steps once as usual.
    EXPECT_EQ(log, (std::vector<std::string>{"p1", "p4", "p5", "h"}));
    log.clear();
    // Destroyed at the end of the frame: it still steps in this one. Deactivated by an earlier
    // step: it does not.
    p[1]->action = [&] {
        s.destroy(p[4]->object());
        p[5]->object().setActive(false);
        p[1]->action = nullptr;
    };
    rt.step(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"p0", "p1", "p4", "h"}));
    log.clear();
    rt.step(0.1f);
    // p4 went at the end of the previous frame, p5 is on an inactive object, p3 is still disabled
    // and p2 was removed earlier.
    EXPECT_EQ(log, (std::vector<std::string>{"p0", "p1", "h"}));
    EXPECT_TRUE(inHidden.isActiveAndEnabled());
}

TEST_F(Lifecycle, AComponentWithoutAStepOfItsOwnStillDrawsAndStartsAfterItsObjectIsShown) {
    Runtime rt;
    Object& o = rt.scene().create("o");
    o.add<Drawer>();
    o.add<Stepper>("s");
    rt.step(0.1f);
    rt.step(0.1f);
    o.setActive(false);
    rt.step(0.1f);
    o.setActive(true);
    rt.step(0.1f);
    // The third frame, with the object hidden, logs nothing; the other three log "s" and then
    // "gui". No draw hook is set here, so the frame runs the interface pass by itself.
    EXPECT_EQ(log, (std::vector<std::string>{"s", "gui", "s", "gui", "s", "gui"}));
}
