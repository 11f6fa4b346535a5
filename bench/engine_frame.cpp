// Frame cost of the engine against a bare loop doing the same work, and trigger search cost.
//
// BM_EngineFrame/N: N objects, each with a per-frame step and a running routine, through
// Runtime::step. BM_BareLoop/N: the same per-frame functions called and the same routine bodies
// resumed directly from a vector, as bare coroutines: the difference is the engine's bookkeeping.
// BM_TriggerSearch/N: one moving bullet among N clock-sized colliders.

#include <benchmark/benchmark.h>

#include <cmath>
#include <exception>
#include <memory>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

using namespace engine;

namespace {

/// The bare loop's coroutine type: the least a coroutine needs, with no record for a scheduler
/// in its frame (the engine's routine frames carry one).
struct BareRoutine {
    struct promise_type {
        BareRoutine get_return_object() {
            return {std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    std::coroutine_handle<promise_type> handle;
};

struct Spinner : Component {
    float angle = 0.0f;
    int ticks = 0;
    void work(float dt) { angle += 90.0f * dt; }
    void onUpdate() override { work(time().deltaTime()); }
    Routine tick() {
        for (;;) {
            NextFrame f;
            co_await f;
            ++ticks;
        }
    }
    /// The same routine as a bare coroutine.
    BareRoutine bareTick() {
        for (;;) {
            std::suspend_always f;
            co_await f;
            ++ticks;
        }
    }
    void onStart() override { startRoutine(tick()); }
    /// The per-frame step, callable from outside for the bare loop.
    void update() { onUpdate(); }
};

constexpr float kDt = 1.0f / 60.0f;

void BM_EngineFrame(benchmark::State& state) {
    Runtime rt;
    for (int i = 0; i < state.range(0); ++i) rt.scene().create("o").add<Spinner>();
    rt.step(kDt);
    for (auto _ : state) rt.step(kDt);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EngineFrame)->Arg(100)->Arg(1000)->Arg(10000);

void BM_BareLoop(benchmark::State& state) {
    // Same component type and routine body, driven without the engine: no scheduler, and bare
    // coroutines whose frames hold nothing for one. The engine only hosts the objects here: its
    // frame loop never runs. As in the engine, the objects are made first and their routines
    // after them, and the per-frame step is a call through the component's vtable (see
    // CMakeLists.txt).
    Runtime rt;
    std::vector<Spinner*> comps;
    std::vector<std::coroutine_handle<>> handles;
    for (int i = 0; i < state.range(0); ++i)
        comps.push_back(&rt.scene().create("o").add<Spinner>());
    for (Spinner* s : comps) {
        handles.push_back(s->bareTick().handle);
        handles.back().resume();
    }
    for (auto _ : state) {
        for (Spinner* s : comps) s->update();
        for (auto h : handles) h.resume();
        benchmark::ClobberMemory();
    }
    for (auto h : handles) h.destroy();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BareLoop)->Arg(100)->Arg(1000)->Arg(10000);

void BM_TriggerSearch(benchmark::State& state) {
    Runtime rt;
    Object& bullet = rt.scene().create("bullet");
    auto& c = bullet.add<CircleCollider2D>();
    c.radius = 0.05f;
    c.mover = true;
    const int n = static_cast<int>(state.range(0));
    const int side = 1 + static_cast<int>(std::sqrt(static_cast<double>(n)));
    for (int i = 0; i < n; ++i) {
        Object& o = rt.scene().create("clock");
        o.setPosition({-10.0f + 20.0f * static_cast<float>(i % side) / static_cast<float>(side),
                       -10.0f + 20.0f * static_cast<float>(i / side) / static_cast<float>(side),
                       0});
        o.add<CircleCollider2D>().radius = 0.3f;
    }
    rt.step(kDt);
    // The bullet flies along the lowest row of clocks, through them and out again, as a shot
    // does: each search starts from where it is now.
    float x = -10.5f;
    engine::PhysicsWorld& world = engine::PhysicsWorld::of(rt);
    for (auto _ : state) {
        x = x > 10.5f ? -10.5f : x + 10.0f * kDt;
        bullet.setPosition({x, -10.0f, 0});
        world.step();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TriggerSearch)->Arg(15)->Arg(400)->Arg(4000);

}  // namespace

BENCHMARK_MAIN();
