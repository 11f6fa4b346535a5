#include <gtest/gtest.h>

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
