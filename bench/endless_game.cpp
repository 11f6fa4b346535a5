// Simulated frames per second of the headless endless game with the careful bot playing, on
// the real play scene (15 clocks), and on a field filled on all of its grid points.

#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Runtime.h"
#include "engine/io/Resources.h"
#include "gameplay/ClockController.h"
#include "gameplay/GameArt.h"
#include "gameplay/GameManager.h"
#include "levels/LevelManager.h"
#include "scenes/Scenes.h"
#include "tools/AimBot.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

std::unique_ptr<engine::Runtime> endlessRun(uint64_t seed) {
    auto rt = std::make_unique<engine::Runtime>(seed);
    rt->setResources(
        std::make_unique<engine::Resources>(TICKSHOT_SOURCE_DIR, LevelManager::ROOT_FOLDER));
    registerScenes(*rt);
    GameManager::gameMode = GameMode::Endless;
    rt->loadScene("GameScene");
    return rt;
}

// Steps frames with the bot; a lost game starts again so every frame is a played frame.
void play(benchmark::State& state, engine::Runtime& rt, AimBot& bot) {
    rt.setInputHook([&bot](engine::Runtime& r) { bot.step(r); });
    for (auto _ : state) {
        rt.step(kDt);
        GameManager* gm = rt.scene().find<GameManager>();
        if (gm && gm->gameOver) {
            state.PauseTiming();
            rt.loadScene("GameScene");
            state.ResumeTiming();
        }
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_EndlessGame(benchmark::State& state) {
    auto rt = endlessRun(1);
    AimBot bot(1, AimBot::kCarefulPlayer);
    play(state, *rt, bot);
}
BENCHMARK(BM_EndlessGame);

// A field of N grid points, all holding a clock (as after a fill-grid): the cost per frame
// should grow linearly with the clock count.
void BM_FilledField(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto rt = endlessRun(2);
    rt->step(kDt);  // the endless start has placed its clocks
    GameManager* gm = rt->scene().find<GameManager>();
    engine::Object& grid = gm->object();
    while (grid.childCount() > 0) rt->scene().destroyImmediate(*grid.child(0));
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    for (int i = 0; i < n; ++i) {
        engine::Object& p = rt->scene().create("point", &grid);
        p.setPosition({-2.5f + 5.0f * static_cast<float>(i % side) / static_cast<float>(side),
                       -3.0f + 6.5f * static_cast<float>(i / side) / static_cast<float>(side), 0});
    }
    for (ClockController* c : rt->scene().findAll<ClockController>())
        rt->scene().destroyImmediate(c->object());
    gm->HandleFillGridEvent();
    for (int i = 0; i < 30; ++i) rt->step(kDt);
    state.counters["clocks"] = static_cast<double>(rt->scene().findAll<ClockController>().size());
    for (auto _ : state) rt->step(kDt);
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FilledField)->Arg(15)->Arg(100)->Arg(400);

}  // namespace

BENCHMARK_MAIN();
