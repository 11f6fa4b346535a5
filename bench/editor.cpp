// The level editor: a frame of the editor scene with its panel open against a frame of the play
// scene, both in a window of the same size (920 x 960) and drawn whole every frame; and the live
// proof's verdict for drafts of 5, 10 and 20 clocks.
//
//   bench_editor [--driver=opengl|software|...] [benchmark flags]
//
// The frames run under any SDL video driver (SDL_VIDEODRIVER=dummy draws into memory with the
// software renderer; under Xvfb the default driver is used). The editor frame includes the Dear
// ImGui panel beside the field and the route drawn over it; the play frame is "GameScene" in
// endless mode, seed 3. Their ratio is `editor / play` in the benchmark's output. The proof
// benchmark plays one draft to its verdict on the calling thread (the editor runs it on its
// worker thread, so the window never waits for it).

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchMain.h"
#include "editor/AuthoringPanel.h"
#include "editor/AuthoringTool.h"
#include "editor/EditorSession.h"
#include "engine/core/Runtime.h"
#include "engine/render/WindowRunner.h"
#include "gameplay/GameManager.h"
#include "scenes/GameField.h"
#include "scenes/LevelEditorScene.h"
#include "session/GameSession.h"
#include "tools/DraftSolver.h"

namespace {

std::string gDriver;

/// A draft of `count` clocks on the game's grid points, the first shooting, hands mixed.
LevelData draftOf(int count) {
    LevelData level;
    level.getStarTime = 60.0f;
    const std::vector<engine::Vec2> points = GameField::gridPositions();
    for (int i = 0; i < count; ++i) {
        ClockData c;
        c.isShootingClock = i == 0;
        c.position = points[static_cast<size_t>(i * 7) % points.size()];
        c.scale = {0.5f, 0.5f};
        c.arrowRotatingSpeed = 60.0f + 15.0f * static_cast<float>(i % 7);
        c.arrowRoratingDirection =
            i % 2 ? ArrowRotatingDirection::COUNTER_CLOCKWISE : ArrowRotatingDirection::CLOCKWISE;
        level.listClockData.push_back(c);
    }
    return level;
}

/// A session of the program with its window open on a scene.
struct Rig {
    std::unique_ptr<GameSession> session;
    std::unique_ptr<engine::WindowRunner> window;
    std::string error;

    explicit Rig(bool editor) {
        RunOptions options;
        options.headless = true;  // progress in memory
        options.scene = editor ? LevelEditorScene::kName : "GameScene";
        options.mode = editor ? "" : "endless";
        options.seed = 3;
        session = std::make_unique<GameSession>(options, nullptr, DraftSolver::solve);
        engine::WindowOptions w;
        w.vsync = false;
        w.maxFps = 0;
        w.renderDriver = gDriver;
        // Every frame drawn whole, in windows of one size: the editor's field and its panel
        // beside it, the play scene over the same width (bars beside its field).
        w.drawOnlyChanges = false;
        if (editor) {
            session->editor().draft = draftOf(10);
            w.sidePanelWidth = AuthoringPanel::kWidth;
        } else {
            w.width += AuthoringPanel::kWidth;
        }
        session->start();
        window = std::make_unique<engine::WindowRunner>(session->runtime(), w);
        if (!window->open(&error)) return;
        if (editor) {
            // The route of the draft is drawn once the proof has it.
            AuthoringTool tool(session->runtime());
            tool.check();
        }
        for (int i = 0; i < 5; ++i) window->frame();
    }
};

void frames(benchmark::State& state, bool editor) {
    Rig rig(editor);
    if (!rig.error.empty()) {
        state.SkipWithError(rig.error.c_str());
        return;
    }
    for (auto _ : state) rig.window->frame();
    state.SetLabel(rig.window->driverName());
}

void BM_PlayFrame(benchmark::State& state) { frames(state, false); }
BENCHMARK(BM_PlayFrame)->Unit(benchmark::kMillisecond);

void BM_EditorFrame(benchmark::State& state) { frames(state, true); }
BENCHMARK(BM_EditorFrame)->Unit(benchmark::kMillisecond);

void BM_ProofVerdict(benchmark::State& state) {
    const LevelData draft = draftOf(static_cast<int>(state.range(0)));
    ProofResult result;
    for (auto _ : state) result = DraftSolver::solve(draft, [] { return false; });
    state.counters["shots"] = static_cast<double>(result.route.size());
    state.counters["solvable"] = result.solvable() ? 1 : 0;
    state.counters["route_s"] = result.routeTime;
}
BENCHMARK(BM_ProofVerdict)->Arg(5)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::runBenchmarks(argc, argv, {{"--driver=", &gDriver}});
}
