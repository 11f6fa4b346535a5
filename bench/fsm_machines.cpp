// Cost of running state machines against the same work called directly.
//
// BM_Machines/N: N objects, each with a machine whose active state holds three every-frame
// actions (IntAdd on an int variable, SecondsToClock of it into a string variable,
// SetLabelText of that string into the object's label), through Runtime::step.
// BM_Direct/N: N objects, each with one component whose per-frame step does the same three
// things on its own fields (same engine frame, same formatting, same label write). The
// difference is the machine: state, action dispatch, variable indirection, finish checks.
// Both leave out drawing.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/fsm/IntAdd.h"
#include "engine/fsm/SetLabelText.h"
#include "engine/fsm/StateMachine.h"
#include "engine/ui/Text.h"
#include "stateactions/SecondsToClock.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct DirectWork : Component {
    int32_t seconds = 0;
    std::string clockText;
    Text* label = nullptr;
    void onUpdate() override {
        seconds += 1;
        clockText = SecondsToClock::Format(seconds);
        label->text = clockText;
    }
};

void BM_Machines(benchmark::State& state) {
    Runtime rt;
    for (int64_t i = 0; i < state.range(0); ++i) {
        Object& o = rt.scene().create("M");
        o.add<Text>();
        auto& m = o.add<fsm::StateMachine>();
        auto seconds = m.variables().add<fsm::IntVar>("seconds");
        auto text = m.variables().add<fsm::StringVar>("clockText");
        fsm::State& s = m.addState("Counting");
        auto& add = s.add<fsm::IntAdd>();
        add.variable = seconds;
        add.everyFrame = true;
        auto& format = s.add<SecondsToClock>();
        format.secondsToCalculate = seconds;
        format.storeResult = text;
        format.everyFrame = true;
        auto& show = s.add<fsm::SetLabelText>();
        show.text = text;
        show.everyFrame = true;
    }
    rt.step(kDt);
    for (auto _ : state) rt.step(kDt);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Direct(benchmark::State& state) {
    Runtime rt;
    for (int64_t i = 0; i < state.range(0); ++i) {
        Object& o = rt.scene().create("M");
        auto& label = o.add<Text>();
        o.add<DirectWork>().label = &label;
    }
    rt.step(kDt);
    for (auto _ : state) rt.step(kDt);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_Machines)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Direct)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
