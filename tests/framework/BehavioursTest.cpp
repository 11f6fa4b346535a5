// The behaviour components through the frame loop: delayed toggling, destruction, rotation,
// state-machine setup and the full-screen button.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/fsm/StateMachine.h"
#include "framework/MUV_DelayToogle.h"
#include "framework/MUV_Destroy.h"
#include "framework/MUV_FSM_Set.h"
#include "framework/MUV_FullScreenButton.h"
#include "framework/MUV_Rotate.h"
#include "tests/testkit/TestSupport.h"

using namespace Corvander;

TEST(MUV_DelayToogle, ListsInOrderAfterTheDelayThenSelfTurnOffOneFrameLater) {
    struct Case {
        float delay;
        int framesBeforeActing;  // at dt 0.1
    };
    // A zero or negative delay acts inside setActive(true) itself. With 0.25 at 0.1 a frame, the
    // elapsed time is 0.1, then 0.2, and passes the delay at 0.3, so the third step acts.
    for (Case c : {Case{0.0f, 0}, Case{-1.0f, 0}, Case{0.25f, 3}}) {
        SCOPED_TRACE(c.delay);
        engine::Runtime rt;
        engine::Scene& s = rt.scene();
        engine::Object& on = s.create("On");
        engine::Object& off = s.create("Off");
        off.setActive(false);
        // This object is in both m_Toogle and m_Deactivate to prove the order. Toggling first
        // gives inactive, and deactivating leaves it so; the reverse order would end with it
        // active.
        engine::Object& both = s.create("Both");  // flipped to inactive, then deactivated
        engine::Object& gone = s.create("Gone");
        engine::Ref<engine::Object> goneRef(gone);
        engine::Object& holder = s.create("Holder");
        // Kept inactive while the component is added and filled in, so the enabling that starts
        // the delay sees the finished lists.
        holder.setActive(false);
        auto& t = holder.add<MUV_DelayToogle>();
        t.m_Delay = c.delay;
        t.m_SelfTurnOff = true;
        t.m_Toogle = {engine::Ref<engine::Object>(on), engine::Ref<engine::Object>(both)};
        t.m_Activate = {engine::Ref<engine::Object>(off)};
        t.m_Deactivate = {engine::Ref<engine::Object>(both)};
        t.m_Destroy = {engine::Ref<engine::Object>(gone)};
        rt.step(0.1f);
        holder.setActive(true);  // acts in this frame when there is no delay
        for (int i = 0; i < c.framesBeforeActing; ++i) {
            EXPECT_TRUE(on.activeSelf());
            rt.step(0.1f);
        }
        EXPECT_FALSE(on.activeSelf());
        EXPECT_TRUE(off.activeSelf());
        EXPECT_FALSE(both.activeSelf());
        EXPECT_TRUE(holder.activeSelf()) << "self turn-off waits one frame";
        rt.step(0.1f);
        // The destroyed object is checked only after this further step, because removal takes
        // effect at the end of a frame.
        EXPECT_FALSE(goneRef);
        EXPECT_FALSE(holder.activeSelf());
        holder.setActive(true);  // every enabling acts again
        // Without a delay the second enabling toggles "On" back to active at once. With 0.25 the
        // toggle is still pending here, so the second half of the condition lets that case pass.
        EXPECT_TRUE(on.activeSelf() || c.delay > 0.0f);
    }
}

TEST(MUV_Destroy, OwnObjectByDefaultAndTheOwnObjectOfARootAskedForItsParent) {
    test_support::LogCapture log;
    engine::Runtime rt;
    engine::Object& self = rt.scene().create("Spark");
    self.setActive(false);
    self.add<MUV_Destroy>().setVerbose(ENUM_Verbose::STATUS);
    self.setActive(true);
    // The reference can still be taken after enabling, since the object stays alive until the
    // frame ends. It then turns false, while a plain C++ reference would dangle.
    engine::Ref<engine::Object> selfRef(self);
    rt.step(0.1f);
    EXPECT_FALSE(selfRef) << "gone at the end of the frame it was enabled in";
    EXPECT_EQ(log.count("Spark:</b> </color> onEnabled: DestroyMe(Spark);"), 1u);

    engine::Object& root = rt.scene().create("Root");
    root.setActive(false);
    auto& p = root.add<MUV_Destroy>();
    p.m_SelfTrigger = false;
    p.m_Parent = true;
    // Steps of 0.1 reach 0.1 and 0.2 with the root still alive, and the third, at 0.3, passes 0.25
    // and removes it.
    p.m_TimeToDie = 0.25f;
    root.setActive(true);
    engine::Ref<engine::Object> rootRef(root);
    rt.step(0.1f);
    rt.step(0.1f);
    EXPECT_TRUE(rootRef);
    rt.step(0.1f);
    EXPECT_FALSE(rootRef) << "a root has no parent: it destroys itself after its time";

    engine::Object& parent = rt.scene().create("Parent");
    engine::Object& child = rt.scene().create("Child", &parent);
    child.setActive(false);
    auto& c = child.add<MUV_Destroy>();
    c.m_SelfTrigger = false;
    c.m_Parent = true;
    c.setVerbose(ENUM_Verbose::STATUS);
    child.setActive(true);
    engine::Ref<engine::Object> parentRef(parent);
    rt.step(0.1f);
    EXPECT_FALSE(parentRef);
    // The line names the child that asked, not the parent that is destroyed.
    EXPECT_EQ(log.count("Child:</b> </color> onEnabled: DestroyParent(Child);"), 1u);
}

TEST(MUV_Rotate, TurnsDropsTheOvershootAndHoldsAxesWithoutSpeed) {
    engine::Runtime rt;
    engine::Object& o = rt.scene().create("Clock");
    auto& r = o.add<MUV_Rotate>();
    // Half a second at 100 degrees per second gives 50 on an axis.
    rt.step(0.5f);
    EXPECT_FLOAT_EQ(r.m_X, 50.0f) << "100 degrees per second by default";
    EXPECT_FLOAT_EQ(r.m_Z, 50.0f);
    EXPECT_FALSE(r.isReady()) << "its start step replaces the base one";

    r.m_X = 359.0f;
    r.m_XSpeed = 100.0f;
    r.m_YSpeed = 0.0f;
    r.m_ZSpeed = -10.0f;
    // The first step left Z at 50, so setting the object to 30 shows where the value comes from:
    // with a negative speed m_Z is read from the object instead of being turned by -10 * 0.02
    // degrees.
    o.setLocalEulerAngles({0.0f, 0.0f, 30.0f});
    rt.step(0.02f);  // +2 degrees
    EXPECT_EQ(r.m_X, 0.0f) << "359 + 2 becomes 0, not 1";
    EXPECT_NEAR(r.m_Z, 30.0f, 1e-3f) << "a negative speed follows the object's rotation";
    EXPECT_NEAR(o.eulerAngles().z, 30.0f, 1e-3f);
}

TEST(MUV_FSM_Set, WritesItsListsInOrderAndSkipsUnknownKeys) {
    engine::Runtime rt;
    engine::Object& o = rt.scene().create("Timer");
    auto& m = o.add<engine::fsm::StateMachine>();
    auto seconds = m.variables().add<engine::fsm::IntVar>("seconds", 9);
    auto label = m.variables().add<engine::fsm::StringVar>("label");
    auto running = m.variables().add<engine::fsm::BoolVar>("running");
    // The component's lists are filled between beginBuild and endBuild, and the results are
    // checked straight after endBuild without a frame. Adding the component outside a build would
    // leave no room to fill the lists before it starts.
    rt.scene().beginBuild();
    auto& set = rt.scene().create("Setup", &o).add<MUV_FSM_Set>();
    // The duplicate key shows that entries are applied in list order, 0 and then 3. The unknown
    // "nope" must not create a variable, which the count of three below confirms.
    set.m_Ints = {{"seconds", 0}, {"nope", 5}, {"seconds", 3}};
    set.m_Strings = {{"label", "00:00"}};
    set.m_Bools = {{"running", true}};
    // Were this entry applied to the int variable, "seconds" would no longer be 3.
    set.m_Floats = {{"seconds", 1.5f}};  // an int variable asked as float: detached
    rt.scene().endBuild();
    EXPECT_EQ(seconds->value, 3) << "a later entry overwrites an earlier one";
    EXPECT_EQ(label->value, "00:00");
    EXPECT_TRUE(running->value);
    EXPECT_EQ(m.variables().all().size(), 3u);
    EXPECT_EQ(set.m_StateMachine.get(), &m) << "found on an ancestor";

    test_support::LogCapture log;
    engine::Object& lonely = rt.scene().create("Lonely");
    engine::Ref<engine::Object> lonelyRef(lonely);
    // Neither this object nor an ancestor has a state machine, so the required lookup fails and
    // the object goes at the end of the frame.
    lonely.add<MUV_FSM_Set>();
    rt.step(0.1f);
    EXPECT_FALSE(lonelyRef);
    EXPECT_EQ(log.count("<color=red><b>DESTROYED: </b></color>StateMachine"), 1u);
}

TEST(MUV_FullScreenButton, ShowsItsButtonWhileEnabled) {
    engine::Runtime rt;
    engine::Object& button = rt.scene().create("btnFullScreen");
    button.setActive(false);
    auto& f = rt.scene().create("FullScreen").add<MUV_FullScreenButton>();
    f.MyFullButton = &button;
    // Adding the component came before MyFullButton was assigned, so it is switched off and on
    // again to get an enabling that sees the button.
    f.setEnabled(false);
    f.setEnabled(true);
    EXPECT_TRUE(button.activeSelf());
    f.setEnabled(false);
    EXPECT_FALSE(button.activeSelf());
}
