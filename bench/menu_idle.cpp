// Screens left alone in a window: how much of a core each takes.
//
//   bench_menu_idle [--driver=opengl|software|...] [benchmark flags]
//
// BM_IdleMenu, the menu
// Three ways, each iteration one second of wall time:
//   /0  as the window used to run: every frame drawn, up to 120 frames a second;
//   /1  as it runs now: at the display's rate, a frame drawn only when it looks different
//       from the one on screen (the menu's clock turns its hand, so most frames do);
//   /2  the same with the game's time stopped: only the decoration's drift of a fraction of a
//       pixel a frame remains, so most frames are not drawn.
// The cap is the runner's own (vsync does not block under Xvfb or the dummy driver). Counters:
// cpu_share (process CPU seconds per wall second, all threads), frames_drawn and
// frames_stepped per second, fps_cap. Under SDL_VIDEODRIVER=dummy the frames are drawn into
// memory by the software renderer; under Xvfb the default driver is used.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchMain.h"
#include "editor/AuthoringPanel.h"
#include "engine/core/Scene.h"
#include "engine/render/WindowRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "session/GameSession.h"

namespace {

std::string gDriver;

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

/// One second of wall time of the window's own loop: the CPU it took (all threads), the frames
/// it drew and stepped.
struct Share {
    double cpu = 0, wall = 0;
    long drawn = 0, stepped = 0;
    /// Returns the wall time it took (a second, give or take a frame).
    double second(engine::WindowRunner& window) {
        const long drawnBefore = window.framesDrawn(), steppedBefore = window.frames();
        const double cpuBefore = cpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        double elapsed = 0;
        while (elapsed < 1.0) {
            window.frame();
            elapsed =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        cpu += cpuSeconds() - cpuBefore;
        wall += elapsed;
        drawn += window.framesDrawn() - drawnBefore;
        stepped += window.frames() - steppedBefore;
        return elapsed;
    }
    void report(benchmark::State& state, const engine::WindowRunner& window) const {
        state.counters["cpu_share"] = cpu / wall;
        state.counters["frames_drawn"] = static_cast<double>(drawn) / wall;
        state.counters["frames_stepped"] = static_cast<double>(stepped) / wall;
        state.counters["fps_cap"] = window.frameRateCap();
    }
};

void BM_IdleMenu(benchmark::State& state) {
    RunOptions options;
    options.headless = true;  // progress in memory
    GameSession session(options);
    engine::WindowOptions w;
    w.renderDriver = gDriver;
    w.drawOnlyChanges = state.range(0) != 0;
    if (state.range(0) == 0) w.maxFps = 120;
    session.start();
    if (state.range(0) == 2) session.runtime().time().setTimeScale(0.0f);
    engine::WindowRunner window(session.runtime(), w);
    std::string error;
    if (!window.open(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Past the first frames (fonts, textures, the grid built).
    for (int i = 0; i < 30; ++i) window.frame();
    Share share;
    for (auto _ : state) state.SetIterationTime(share.second(window));
    share.report(state, window);
    const char* ways[] = {"every frame", "changed frames", "changed frames, time stopped"};
    state.SetLabel(std::string(ways[state.range(0)]) + ":" + window.driverName());
}
BENCHMARK(BM_IdleMenu)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// The screens a player leaves alone, as the program runs them (a frame drawn only when it
// looks different), two seconds after they were opened (every transition over):
//   /0 the menu, /1 the settings panel, /2 the level grid, /3 an endless game nobody touches,
//   /4 the level editor with its panel and an empty draft.
// With a second argument of 1 the game's time stops once the screen is open: what is left is
// the cost of finding that nothing changed.
void BM_StillScreen(benchmark::State& state) {
    const int screen = static_cast<int>(state.range(0));
    const bool stopped = state.range(1) != 0;
    RunOptions options;
    options.headless = true;  // progress in memory
    if (screen == 3) {
        options.scene = "GameScene";
        options.mode = "endless";
    }
    if (screen == 4) options.scene = "LevelEditor";
    GameSession session(options);
    engine::WindowOptions w;
    w.renderDriver = gDriver;
    if (screen == 4) {
        w.sidePanelWidth = AuthoringPanel::kWidth;
        w.panelKeyboard = true;
    }
    session.start();
    engine::WindowRunner window(session.runtime(), w);
    std::string error;
    if (!window.open(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (int i = 0; i < 30; ++i) window.frame();
    const char* opener = screen == 1 ? "btnSetting" : screen == 2 ? "btnLevelMode" : nullptr;
    if (opener) {
        engine::Scene& scene = session.runtime().scene();
        engine::Button* button = nullptr;
        for (engine::Button* b : scene.findAll<engine::Button>())
            if (b->object().name() == opener) button = b;
        if (!button || !engine::UiSystem::press(scene, *button).pressed()) {
            state.SkipWithError("the screen's button cannot be pressed");
            return;
        }
    }
    Share share;
    share.second(window);  // the screen opens
    share.second(window);
    if (stopped) session.runtime().time().setTimeScale(0.0f);
    share.second(window);
    share = {};
    for (auto _ : state) {
        share.second(window);
        state.SetIterationTime(1.0);
    }
    share.report(state, window);
    const char* names[] = {"menu", "settings", "level grid", "endless untouched", "editor"};
    state.SetLabel(std::string(names[screen]) + (stopped ? ", time stopped:" : ":") +
                   window.driverName());
}
BENCHMARK(BM_StillScreen)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::runBenchmarks(argc, argv, {{"--driver=", &gDriver}});
}
