/*
 * Checks how routines start, wait, resume, stop and end along with their object or their Runtime.
 * A routine runs until it awaits something, which hands control back; a later rt.step() resumes
 * those whose wait is over, and the tests compare the log they leave. Guard, Farewell and OnEnd
 * are locals whose destructors show when a routine's frame is destroyed, which a routine that is
 * stopped could not log itself. Whatever such a destructor writes to must outlive the frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Runtime.h"

using namespace engine;

namespace {

struct Counter {
    int dtors = 0;
};

struct Guard {
    // Points into the Worker that runs the routine, so the routine's frame has to be destroyed
    // before the Worker is.
    Counter* c;
    ~Guard() { ++c->dtors; }
};

struct Worker : Component {
    std::vector<std::string> log;
    Counter counter;

    // The tag is taken by value: a coroutine copies its parameters into its frame, so the text is
    // still there after the wait, while a reference to the caller's temporary would not be.
    Routine waitSeconds(double s, std::string tag) {
        log.push_back(tag + ":begin");
        Seconds wait(s);
        co_await wait;
        log.push_back(tag + ":done");
    }
    Routine waitReal(double s) {
        RealSeconds wait(s);
        co_await wait;
        log.push_back("real:done");
    }
    Routine forever() {
        // The loop below never ends by itself, so the destructor runs only when the suspended
        // frame is destroyed from outside.
        Guard g{&counter};
        for (;;) {
            NextFrame f;
            co_await f;
            log.push_back("tick");
        }
    }
    Routine inner() {
        log.push_back("inner:begin");
        NextFrame f;
        co_await f;
        log.push_back("inner:end");
    }
    Routine outer() {
        log.push_back("outer:begin");
        Routine r = inner();
        co_await r;
        log.push_back("outer:end");
    }
    Routine selfStop() {
        NextFrame f;
        co_await f;
        // Includes the routine that makes the call. It cannot be destroyed while it is running, so
        // it goes at the next co_await.
        stopAllRoutines();
        log.push_back("after-stop");  // still runs to the next wait
        co_await f;
        log.push_back("never");
    }
};

struct Fixture : ::testing::Test {
    Runtime rt;
    Worker* w = nullptr;
    void SetUp() override { w = &rt.scene().create("w").add<Worker>(); }
    void steps(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) rt.step(dt);
    }
};

}  // namespace

using Routines = Fixture;

TEST_F(Routines, StartRunsToFirstWaitAtOnce) {
    w->startRoutine(w->waitSeconds(0.25, "a"));
    EXPECT_EQ(w->log, (std::vector<std::string>{"a:begin"}));
}

TEST_F(Routines, GameSecondsFollowTimeScaleRealSecondsDoNot) {
    rt.time().setTimeScale(0.0f);
    w->startRoutine(w->waitSeconds(0.25, "game"));
    w->startRoutine(w->waitReal(0.25));
    steps(3);
    // At time scale 0 the game clock stands still, while three steps of 0.1 s bring the real one
    // to 0.3 s, past 0.25 s. The real clock counts the step lengths, so the test needs no sleep.
    EXPECT_EQ(w->log, (std::vector<std::string>{"game:begin", "real:done"}));
    rt.time().setTimeScale(1.0f);
    steps(3);
    EXPECT_EQ(w->log.back(), "game:done");
}

TEST_F(Routines, SecondsWaitEndsInTheFrameItElapses) {
    // The float 0.1f lies slightly above 0.1, so three steps reach 0.3 instead of falling just
    // short of it.
    w->startRoutine(w->waitSeconds(0.3, "a"));
    steps(2);  // 0.2 s
    EXPECT_EQ(w->log.size(), 1u);
    steps(1);  // 0.3 s
    EXPECT_EQ(w->log.back(), "a:done");
}

TEST_F(Routines, AwaitingAnotherRoutineResumesWhenItEnds) {
    w->startRoutine(w->outer());
    EXPECT_EQ(w->log, (std::vector<std::string>{"outer:begin", "inner:begin"}));
    steps(1);
    // The waiting routine resumes in the same frame in which the inner one ends, not a frame
    // later.
    EXPECT_EQ(w->log,
              (std::vector<std::string>{"outer:begin", "inner:begin", "inner:end", "outer:end"}));
}

TEST_F(Routines, StopEndsOneAndDestroysItsLocals) {
    RoutineRef r = w->startRoutine(w->forever());
    steps(2);
    EXPECT_TRUE(r.running());
    w->stopRoutine(r);
    EXPECT_FALSE(r.running());
    // The routine was suspended, so stopRoutine() destroys its frame before it returns.
    EXPECT_EQ(w->counter.dtors, 1);
    steps(2);
    EXPECT_EQ(w->log, (std::vector<std::string>{"tick", "tick"}));
}

TEST_F(Routines, DeactivationAndRemovalEndRoutines) {
    RoutineRef a = w->startRoutine(w->forever());
    w->object().setActive(false);
    EXPECT_FALSE(a.running());
    EXPECT_EQ(w->counter.dtors, 1);
    // Activating the object again does not bring the old routine back; a new one has to be
    // started.
    w->object().setActive(true);
    RoutineRef b = w->startRoutine(w->forever());
    rt.scene().destroy(w->object());
    steps(1);
    // The Worker is gone after this step, so the checks ask the handle and the scheduler and no
    // longer read its counter.
    EXPECT_FALSE(b.running());
    EXPECT_EQ(rt.scheduler().activeCount(), 0u);
}

TEST_F(Routines, StartOnInactiveObjectDoesNothing) {
    w->object().setActive(false);
    RoutineRef r = w->startRoutine(w->waitSeconds(0.1, "x"));
    EXPECT_FALSE(r.running());
    // The body did not run at all, as even the entry before its first wait is missing.
    EXPECT_TRUE(w->log.empty());
}

TEST_F(Routines, StoppingItselfEndsAtItsNextWait) {
    w->startRoutine(w->selfStop());
    steps(3);
    EXPECT_EQ(w->log, (std::vector<std::string>{"after-stop"}));
}

namespace {

// Logs when the frame that holds it is destroyed.
struct Farewell {
    std::vector<std::string>* out;
    std::string tag;
    ~Farewell() { out->push_back(tag + ":gone"); }
};

// Routines that log under a name, for the order in which a pass resumes them.
struct Sequencer : Component {
    std::vector<std::string>* out = nullptr;
    std::function<void()> onFrame;  ///< run once, from the next-frame loop's first resumption

    void runOnFrame() {
        if (onFrame) {
            // Takes the action out and clears the member before running it, so the action may set
            // a new one and a nested call cannot run it twice. The explicit null is needed because
            // a moved-from std::function need not be empty.
            auto act = std::move(onFrame);
            onFrame = nullptr;
            act();
        }
    }
    Routine everyFrame(std::string tag) {
        for (;;) {
            NextFrame f;
            co_await f;
            out->push_back(tag);
            runOnFrame();
        }
    }
    // Every frame, with a local that tells when the routine's frame goes.
    Routine guarded(std::string tag) {
        Farewell bye{out, tag};
        for (;;) {
            NextFrame f;
            co_await f;
            out->push_back(tag);
            runOnFrame();
        }
    }
    Routine stopper(RoutineRef* victim) {
        // Comes before the first wait, so the stop happens inside the startRoutine() call that
        // starts this routine.
        stopRoutine(*victim);
        out->push_back("stopped");
        NextFrame f;
        co_await f;
    }
    Routine everyZeroSeconds(std::string tag) {
        for (;;) {
            Seconds zero(0.0);
            co_await zero;
            out->push_back(tag);
        }
    }
    // Alternates: the end of a frame, then the next frame.
    Routine endThenNext(std::string tag) {
        for (;;) {
            EndOfFrame e;
            co_await e;
            out->push_back(tag + ":end");
            NextFrame f;
            co_await f;
            out->push_back(tag + ":next");
        }
    }
    Routine once(std::string tag) {
        out->push_back(tag + ":begin");
        NextFrame f;
        co_await f;
        out->push_back(tag);
    }
    Routine waitSeconds(double s, std::string tag) {
        Seconds wait(s);
        co_await wait;
        out->push_back(tag);
    }
    void onUpdate() override {
        if (onUpdateStart) {
            auto act = std::move(onUpdateStart);
            onUpdateStart = nullptr;
            act();
        }
    }
    std::function<void()> onUpdateStart;  ///< run once, from the next per-frame step
};

struct Order : ::testing::Test {
    std::vector<std::string> log;  // outlives the runtime, whose end destroys routine frames
    Runtime rt;
    Sequencer* s = nullptr;
    void SetUp() override {
        s = &rt.scene().create("s").add<Sequencer>();
        // Must be set before a routine starts, since the routines write through this pointer.
        s->out = &log;
    }
    void steps(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) rt.step(dt);
    }
};

}  // namespace

TEST_F(Order, NextFrameAndElapsedSecondsResumeInStartOrder) {
    s->startRoutine(s->everyFrame("a"));
    s->startRoutine(s->everyZeroSeconds("b"));
    s->startRoutine(s->endThenNext("c"));
    s->startRoutine(s->everyFrame("d"));
    // Frame 1 logs a, b, d, "c:end"; frame 2 logs a, b, "c:next", d, "c:end". The pass follows the
    // order in which the routines were started, not the order in which their waits began: c's
    // next-frame wait began after d's, yet c comes before d.
    steps(2);
    // c goes from the end of frame 1 to frame 2's next-frame wait, queued after a, b and d.
    EXPECT_EQ(log,
              (std::vector<std::string>{"a", "b", "d", "c:end", "a", "b", "c:next", "d", "c:end"}));
}

TEST_F(Order, ARoutineStartedByAnotherRunsAtOnceAndResumesNextFrame) {
    s->startRoutine(s->everyFrame("a"));
    s->startRoutine(s->everyFrame("b"));
    s->onFrame = [&] { s->startRoutine(s->once("late")); };
    steps(1);
    // The new routine runs to its first wait within a's turn, ahead of b. From the next frame on
    // it comes last, because it was started last.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "late:begin", "b"}));
    steps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "late:begin", "b", "a", "b", "late"}));
}

TEST_F(Order, AZeroSecondWaitBegunInAFrameResumesInTheNextFrame) {
    // Begun before the routine step (in a per-frame step) and during it (from a routine).
    s->onUpdateStart = [&] { s->startRoutine(s->waitSeconds(0.0, "fromStep")); };
    s->onFrame = [&] { s->startRoutine(s->waitSeconds(0.0, "fromRoutine")); };
    s->startRoutine(s->everyFrame("tick"));
    steps(1);
    // Neither zero-second wait is over in the frame it began in; both end in the next one, after
    // "tick", which was started before them.
    EXPECT_EQ(log, (std::vector<std::string>{"tick"}));
    steps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"tick", "tick", "fromStep", "fromRoutine"}));
}

TEST_F(Order, RoutinesStoppedWhileTheyWaitNeverResume) {
    std::vector<RoutineRef> timed;
    // The waits run from 0 to 4.95 s in steps of 0.05 s. Stopping the even indexes leaves 50, the
    // shortest of them 0.05 s.
    for (int i = 0; i < 100; ++i) timed.push_back(s->startRoutine(s->waitSeconds(0.05 * i, "t")));
    RoutineRef next = s->startRoutine(s->everyFrame("n"));
    RoutineRef end = s->startRoutine(s->endThenNext("e"));
    for (int i = 0; i < 100; i += 2) s->stopRoutine(timed[static_cast<size_t>(i)]);
    s->stopRoutine(next);
    s->stopRoutine(end);
    EXPECT_EQ(rt.scheduler().activeCount(), 50u);
    steps(1);  // 0.1 s: t at 0.05 (odd: index 1) and at 0.1 (even: stopped)
    EXPECT_EQ(log, (std::vector<std::string>{"t"}));
    // One stopped during a pass by the routine before it.
    RoutineRef victim;
    s->onFrame = [&] { s->stopRoutine(victim); };
    s->startRoutine(s->everyFrame("killer"));
    // Started after the routine that stops it, so in the pass that one has its turn first.
    victim = s->startRoutine(s->everyFrame("victim"));
    steps(60);
    // 61 steps make about 6.1 s, more than the longest wait of 4.95 s, so all 50 remaining waits
    // have ended, each logging once.
    EXPECT_EQ(std::count(log.begin(), log.end(), "t"), 50);
    EXPECT_EQ(std::count(log.begin(), log.end(), "victim"), 0);
    EXPECT_EQ(rt.scheduler().activeCount(), 1u);
}

TEST_F(Order, StopsFindTheirRoutinesAfterTheListMoves) {
    s->startRoutine(s->once("a"));
    s->startRoutine(s->guarded("b"));
    RoutineRef c = s->startRoutine(s->guarded("c"));
    RoutineRef d = s->startRoutine(s->guarded("d"));
    steps(1);  // a ends: b, c and d move down a place in the next-frame list
    s->stopRoutine(c);
    // The first routine to resume takes this action. With a ended and c stopped, that is b.
    s->onFrame = [&] { s->stopRoutine(d); };  // from b, before d's turn
    steps(2);
    // Both stopped routines are destroyed at once: c between the frames, d in the middle of the
    // pass, right after b's entry. That leaves b alone for the last frame.
    EXPECT_EQ(log, (std::vector<std::string>{"a:begin", "a", "b", "c", "d", "c:gone", "b", "d:gone",
                                             "b"}));
    EXPECT_EQ(rt.scheduler().activeCount(), 1u);
}

TEST_F(Order, ARoutineStoppedWhileItRunsEndsAtItsNextWait) {
    // x starts a routine that stops x at once: x runs on to its next wait and ends there.
    RoutineRef x = s->startRoutine(s->guarded("x"));
    s->onFrame = [&] { s->startRoutine(s->stopper(&x)); };
    steps(1);
    // "x:gone" follows "stopped": x's frame is still running while it starts the stopper, so it is
    // destroyed only when it reaches its wait.
    EXPECT_EQ(log, (std::vector<std::string>{"x", "stopped", "x:gone"}));
    EXPECT_FALSE(x.running());
    steps(2);
    EXPECT_EQ(log.size(), 3u);
    // The stopper had one next-frame wait of its own, which the two further steps let it finish.
    EXPECT_EQ(rt.scheduler().activeCount(), 0u);
}

TEST_F(Order, RoutinesStoppedBeforeTheyJoinTheNextFrameListNeverResume) {
    // Stopped right after their first wait: one begun in a per-frame step, one begun by a routine.
    s->onUpdateStart = [&] { s->stopRoutine(s->startRoutine(s->guarded("fromStep"))); };
    s->onFrame = [&] { s->stopRoutine(s->startRoutine(s->guarded("fromRoutine"))); };
    s->startRoutine(s->everyFrame("tick"));
    steps(3);
    // Neither stopped routine logs its plain tag, only its end. The one from the per-frame step
    // goes first because those steps run before the routines resume.
    EXPECT_EQ(log, (std::vector<std::string>{"fromStep:gone", "tick", "fromRoutine:gone", "tick",
                                             "tick"}));
    EXPECT_EQ(rt.scheduler().activeCount(), 1u);
}

TEST(RoutineRecords, AHandleOutlivesItsRuntime) {
    RoutineRef r;
    {
        Runtime rt;
        auto& w = rt.scene().create("w").add<Worker>();
        r = w.startRoutine(w.forever());
        rt.step(0.1f);
        EXPECT_TRUE(r.running());
    }
    // The handle must answer without reaching into the Runtime, which no longer exists here.
    EXPECT_FALSE(r.running());
}

TEST(RoutineRecords, RuntimesInThreadsStartAndEndRoutinesAtOnce) {
    // Records of all runtimes come from one store.
    std::vector<std::thread> threads;
    // Sized before the threads start and not resized afterwards, so each thread writes its own
    // element without a lock.
    std::vector<int> ended(4, 0);
    for (size_t t = 0; t < ended.size(); ++t)
        threads.emplace_back([&ended, t] {
            Runtime rt;
            auto& w = rt.scene().create("w").add<Worker>();
            for (int round = 0; round < 100; ++round) {
                std::vector<RoutineRef> refs;
                for (int i = 0; i < 20; ++i) refs.push_back(w.startRoutine(w.forever()));
                rt.step(0.1f);
                for (size_t i = 0; i < refs.size(); i += 2) w.stopRoutine(refs[i]);
                rt.step(0.1f);
            }
            // Each round starts 20 routines and stops 10, so 1000 are still waiting after 100
            // rounds. They end here, which brings the count of destructors to 100 times 20, or
            // 2000, before it is read.
            w.stopAllRoutines();
            ended[t] = w.counter.dtors;
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(ended, std::vector<int>(4, 2000));
}

namespace {

// Runs an action when the routine frame that holds it is destroyed.
struct OnEnd {
    std::function<void()> act;
    ~OnEnd() {
        // An empty action is allowed, and calling an empty std::function would throw.
        if (act) act();
    }
};

struct Spawner : Component {
    std::vector<std::string>* out = nullptr;
    Routine tick(std::string tag) {
        for (;;) {
            NextFrame f;
            co_await f;
            out->push_back(tag);
        }
    }
    Routine untilEnded(std::function<void()> act) {
        // Built in place from the moved action, so no temporary's destructor runs it early.
        OnEnd e{std::move(act)};
        for (;;) {
            NextFrame f;
            co_await f;
        }
    }
};

}  // namespace

TEST(RoutineEnds, ARoutineStartedAsItsObjectIsRemovedNeverRuns) {
    // From a destructor in an ending routine's frame, and from the removal step.
    struct Starter : Spawner {
        void onDestroy() override { startRoutine(tick("fromOnDestroy")); }
    };
    std::vector<std::string> log;
    Runtime rt;
    auto& sp = rt.scene().create("sp").add<Starter>();
    sp.out = &log;
    // The action runs while the routine is being ended during the removal, when the component it
    // refers to still exists.
    sp.startRoutine(sp.untilEnded([&] { sp.startRoutine(sp.tick("fromDestructor")); }));
    rt.scene().destroy(sp.object());
    for (int i = 0; i < 3; ++i) rt.step(0.1f);
    // The routine logs only after a resumption, so an empty log shows that neither late start was
    // ever resumed. The count of 0 shows that none was left waiting.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(rt.scheduler().activeCount(), 0u);
}

TEST(RoutineEnds, ARoutineThatCreatesObjectsAsItEndsWithTheScene) {
    // Held by pointer so that the test can end the Runtime at a chosen point.
    auto rt = std::make_unique<Runtime>();
    // The action uses this pointer and not rt, because reset() sets the unique_ptr to null before
    // it destroys the Runtime.
    Scene* scene = &rt->scene();
    auto& sp = scene->create("sp").add<Spawner>();
    scene->create("other").add<Spawner>();
    sp.startRoutine(sp.untilEnded([scene] {
        for (int i = 0; i < 100; ++i) {
            auto& late = scene->create("late").add<Spawner>();
            // These routines carry an empty action, so ending them creates nothing more and the
            // chain stops after one round of 100 objects.
            late.startRoutine(late.untilEnded({}));
        }
    }));
    rt->step(0.1f);
    rt.reset();  // the scene's end must survive the objects and routines it brings
}
