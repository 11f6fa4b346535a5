// Frames of the play scene through our renderer: in a window (any SDL render driver, vsync off)
// or into the offscreen target. Compare with bench_draw_baseline, which replays the SDL calls of
// the frame that BM_SceneDraw draws (--record=FILE writes them with their textures' pixels),
// with the same --target and --driver; bench/draw_compare.sh does both under Xvfb.
//
//   bench_draw_scene [--target=window|headless] [--driver=opengl|software|...] [--stand-in]
//                    [--record=FILE] [benchmark flags]
//
// The scene is the game's "GameScene" (endless, seed 3) when it is built, else (or with
// --stand-in) a scene of the same make built here.
//
// Counters: first_frame_ms (process start to the first frame shown), peak_rss_mb,
// process_cpu_ms (every thread of the process, per frame), sprites and texts drawn per frame,
// calls (SDL draw calls of BM_SceneDraw's frame) and frame_hash (headless: its pixels). The
// frame cost is the benchmark's time per iteration.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchMain.h"
#include "bench/DrawRecording.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WindowRunner.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#if __has_include("scenes/GameScene.h")
#include "scenes/GameScene.h"
#define TICKSHOT_HAS_GAME_SCENE 1
#endif

namespace {

using Clock = std::chrono::steady_clock;
const Clock::time_point kProcessStart = Clock::now();

std::string gTarget = "window";
std::string gDriver;
std::string gStandIn;  // "1": --stand-in
std::string gRecord;

double peakRssMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// Spins its object: the clocks' hands and arrows turn as in the game.
class Spin : public engine::Component {
  public:
    float degreesPerSecond = 90.0f;

  protected:
    void onUpdate() override {
        engine::Vec3 e = object().localEulerAngles();
        object().setLocalEulerAngles({e.x, e.y, e.z + degreesPerSecond * time().deltaTime()});
    }
};

// A play scene of the same make when the game's own is not built: 15 clocks with ring, hand
// and arrow, a bullet, walls and ten labels.
void buildStandIn(engine::Scene& s) {
    using namespace engine;
    Object& cam = s.create("Main Camera");
    cam.setTag("MainCamera");
    cam.add<Camera>().backgroundColor = Color::hex(0x473a0c);
    for (int i = 0; i < 15; ++i) {
        Object& clock = s.create("Clock" + std::to_string(i));
        clock.setPosition({-2.1f + 1.4f * (i % 4), 3.0f - 1.2f * (i / 4), 0});
        clock.setLocalScale({0.6f + 0.05f * (i % 3), 0.6f + 0.05f * (i % 3), 1});
        auto add = [&](const char* name, const char* sprite, Vec2 size, int order,
                       Color c) -> Object& {
            Object& o = s.create(name, &clock);
            auto& sr = o.add<SpriteRenderer>();
            sr.sprite = sprite;
            sr.size = size;
            sr.sortingOrder = order;
            sr.color = c;
            return o;
        };
        add("face", "clock_face", {1.2f, 1.2f}, 10, Color::white());
        add("ring", "ring", {1.3f, 1.3f}, 11, Color::hex(0xffd23f));
        add("hand", "hand", {0.9f, 0.9f}, 12, Color::hex(0x202020)).add<Spin>().degreesPerSecond =
            60.0f + 10 * i;
        add("arrow", "arrow", {1.1f, 1.1f}, 12, Color::hex(0xe04040)).add<Spin>().degreesPerSecond =
            -90.0f;
    }
    Object& bullet = s.create("Bullet");
    bullet.setPosition({0.3f, -2.0f, 0});
    auto& b = bullet.add<SpriteRenderer>();
    b.sprite = "bullet";
    b.size = {0.2f, 0.2f};
    b.sortingOrder = 20;
    Object& canvas = s.create("Canvas");
    canvas.add<Canvas>();
    for (int i = 0; i < 10; ++i) {
        Object& l = s.create("Label" + std::to_string(i), &canvas);
        l.add<RectTransform>().set({0, 0}, {0, 0}, {540.0f, 1850.0f - 170.0f * i}, {900, 120});
        auto& t = l.add<Text>();
        t.text = i == 0 ? "12" : "label number " + std::to_string(i);
        t.fontSize = 56;
    }
}

void loadScene(engine::Runtime& rt) {
#ifdef TICKSHOT_HAS_GAME_SCENE
    if (gStandIn.empty()) {
        registerGameScene(rt);
        rt.loadScene("GameScene");
        return;
    }
#endif
    rt.registerScene("StandIn", buildStandIn);
    rt.loadScene("StandIn");
}

struct Rig {
    engine::Runtime runtime{3};
    std::unique_ptr<engine::WindowRunner> window;
    std::unique_ptr<engine::RenderTarget> target;
    double firstFrameMs = 0;
    std::string error;

    Rig() {
        loadScene(runtime);
        if (gTarget == "window") {
            engine::WindowOptions o;
            o.vsync = false;
            o.maxFps = 0;
            o.renderDriver = gDriver;
            window = std::make_unique<engine::WindowRunner>(runtime, o);
            if (!window->open(&error)) return;
            window->frame();
        } else {
            target = std::make_unique<engine::RenderTarget>(540, 960);
            if (!target->valid()) {
                error = target->error();
                return;
            }
            frame();
        }
        firstFrameMs =
            std::chrono::duration<double, std::milli>(Clock::now() - kProcessStart).count();
    }
    void frame() {
        if (window) {
            window->frame();
        } else {
            runtime.step(1.0f / 60.0f);
            target->renderFrame(runtime);
        }
    }
    void redraw() {
        if (window)
            window->redraw();
        else
            target->renderFrame(runtime);
    }
    engine::Renderer& renderer() { return window ? *window->renderer() : target->renderer(); }
};

Rig& rig() {
    static Rig r;
    return r;
}

void report(benchmark::State& state, Rig& r) {
    state.counters["first_frame_ms"] = r.firstFrameMs;
    state.counters["peak_rss_mb"] = peakRssMb();
    state.counters["sprites"] = r.renderer().stats().sprites;
    state.counters["texts"] = r.renderer().stats().texts;
    state.SetLabel(gTarget + (gDriver.empty() ? "" : ":" + gDriver) +
                   (r.window ? ":" + r.window->driverName() : ""));
}

// A whole frame: game step, drawing, immediate-mode pass, present.
void BM_SceneFrame(benchmark::State& state) {
    Rig& r = rig();
    if (!r.error.empty()) {
        state.SkipWithError(r.error.c_str());
        return;
    }
    const double cpu0 = drawbench::processCpuSeconds();
    for (auto _ : state) r.frame();
    state.counters["process_cpu_ms"] =
        (drawbench::processCpuSeconds() - cpu0) * 1e3 / static_cast<double>(state.iterations());
    report(state, r);
}
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMillisecond);

// Drawing alone: the same state drawn and shown again.
void BM_SceneDraw(benchmark::State& state) {
    Rig& r = rig();
    if (!r.error.empty()) {
        state.SkipWithError(r.error.c_str());
        return;
    }
    // The frame drawn again and again below, as the baseline replays it.
    std::vector<engine::Renderer::DrawCall> calls;
    r.renderer().record(&calls);
    r.redraw();
    r.renderer().record(nullptr);
    if (!gRecord.empty() && !drawbench::save(gRecord, r.renderer().sdl(), calls)) {
        state.SkipWithError(("cannot write the recording " + gRecord).c_str());
        return;
    }
    if (!r.window) {
        r.redraw();
        state.counters["frame_hash"] = drawbench::frameHash(r.renderer().sdl());
    }
    const double cpu0 = drawbench::processCpuSeconds();
    for (auto _ : state) r.redraw();
    state.counters["process_cpu_ms"] =
        (drawbench::processCpuSeconds() - cpu0) * 1e3 / static_cast<double>(state.iterations());
    state.counters["calls"] = static_cast<double>(calls.size());
    report(state, r);
}
BENCHMARK(BM_SceneDraw)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    drawbench::sameAllocatorSettings();
    return bench::runBenchmarks(argc, argv,
                                {{"--target=", &gTarget},
                                 {"--driver=", &gDriver},
                                 {"--stand-in", &gStandIn},
                                 {"--record=", &gRecord}});
}
