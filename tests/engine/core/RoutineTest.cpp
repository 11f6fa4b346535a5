#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"

using namespace engine;

namespace {

struct Counter {
    int dtors = 0;
};

struct Guard {
    Counter* c;
    ~Guard() { ++c->dtors; }
};

struct Worker : Component {
    std::vector<std::string> log;
    Counter counter;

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
    EXPECT_EQ(w->log, (std::vector<std::string>{"game:begin", "real:done"}));
    rt.time().setTimeScale(1.0f);
    steps(3);
    EXPECT_EQ(w->log.back(), "game:done");
}

TEST_F(Routines, SecondsWaitEndsInTheFrameItElapses) {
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
    EXPECT_EQ(w->log,
              (std::vector<std::string>{"outer:begin", "inner:begin", "inner:end", "outer:end"}));
}

TEST_F(Routines, StopEndsOneAndDestroysItsLocals) {
    RoutineRef r = w->startRoutine(w->forever());
    steps(2);
    EXPECT_TRUE(r.running());
    w->stopRoutine(r);
    EXPECT_FALSE(r.running());
    EXPECT_EQ(w->counter.dtors, 1);
    steps(2);
    EXPECT_EQ(w->log, (std::vector<std::string>{"tick", "tick"}));
}

TEST_F(Routines, DeactivationAndRemovalEndRoutines) {
    RoutineRef a = w->startRoutine(w->forever());
    w->object().setActive(false);
    EXPECT_FALSE(a.running());
    EXPECT_EQ(w->counter.dtors, 1);
    w->object().setActive(true);
    RoutineRef b = w->startRoutine(w->forever());
    rt.scene().destroy(w->object());
    steps(1);
    EXPECT_FALSE(b.running());
    EXPECT_EQ(rt.scheduler().activeCount(), 0u);
}

TEST_F(Routines, StartOnInactiveObjectDoesNothing) {
    w->object().setActive(false);
    RoutineRef r = w->startRoutine(w->waitSeconds(0.1, "x"));
    EXPECT_FALSE(r.running());
    EXPECT_TRUE(w->log.empty());
}

TEST_F(Routines, StoppingItselfEndsAtItsNextWait) {
    w->startRoutine(w->selfStop());
    steps(3);
    EXPECT_EQ(w->log, (std::vector<std::string>{"after-stop"}));
}

namespace {

// Routines that log under a name, for the order in which a pass resumes them.
struct Sequencer : Component {
    std::vector<std::string>* out = nullptr;
    std::function<void()> onFrame;  ///< run once, from the next-frame loop's first resumption

    Routine everyFrame(std::string tag) {
        for (;;) {
            NextFrame f;
            co_await f;
            out->push_back(tag);
            if (onFrame) {
                auto act = std::move(onFrame);
                onFrame = nullptr;
                act();
            }
        }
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
    Runtime rt;
    std::vector<std::string> log;
    Sequencer* s = nullptr;
    void SetUp() override {
        s = &rt.scene().create("s").add<Sequencer>();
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
    EXPECT_EQ(log, (std::vector<std::string>{"tick"}));
    steps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"tick", "tick", "fromStep", "fromRoutine"}));
}

TEST_F(Order, RoutinesStoppedWhileTheyWaitNeverResume) {
    std::vector<RoutineRef> timed;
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
    victim = s->startRoutine(s->everyFrame("victim"));
    steps(60);
    EXPECT_EQ(std::count(log.begin(), log.end(), "t"), 50);
    EXPECT_EQ(std::count(log.begin(), log.end(), "victim"), 0);
    EXPECT_EQ(rt.scheduler().activeCount(), 1u);
}
