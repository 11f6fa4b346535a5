// The floor for bench_draw_scene: a frame that bench_draw_scene recorded (its SDL calls and the
// pixels of every texture they read) replayed with bare SDL2 calls, in a window (vsync off) or
// into a software surface. The same calls draw the same pixels; what our renderer spends on top
// (the scene walk, sorting, transforms, text and sprite lookups) is the difference.
//
//   bench_draw_baseline --replay=FILE [--target=window|headless] [--driver=opengl|software|...]
//                       [benchmark flags]
//
// Counters as in bench_draw_scene: first_frame_ms, peak_rss_mb, process_cpu_ms (every thread
// of the process, per frame), calls, and frame_hash (headless: the pixels drawn).

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "bench/BenchMain.h"
#include "bench/DrawRecording.h"

namespace {

using Clock = std::chrono::steady_clock;
// Set during static initialisation, before main runs, so first_frame_ms also counts flag parsing,
// loading the recording and opening the window.
const Clock::time_point kProcessStart = Clock::now();

// main hands these strings to the flag parser, and Rig's constructor reads them once, so they must
// be filled before the first rig() call. Any target other than "window" draws into the surface.
std::string gTarget = "window";
std::string gDriver;
std::string gReplay;

double peakRssMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // Linux reports ru_maxrss in KiB: 51200 becomes 50.
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// Built once per process and kept until exit. A non-empty error means construction stopped early
// and draw() must not be called.
struct Rig {
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    drawbench::Recording rec;
    std::vector<SDL_Texture*> textures;
    double firstFrameMs = 0;
    // Stays 0 in window mode, where no pixels are read back.
    uint32_t hash = 0;
    std::string error;
    std::string driver;

    Rig() {
        // Loaded before any SDL call because the recording's width and height size the window or
        // surface.
        if (!drawbench::load(gReplay, rec)) {
            error = "cannot read the recording '" + gReplay + "' (made by bench_draw_scene)";
            return;
        }
        if (gTarget == "window") {
            if (!gDriver.empty()) {
                // Hints only count if set before SDL_CreateRenderer. Naming a driver makes SDL
                // turn batching off by default, so the next hint turns it back on.
                SDL_SetHint(SDL_HINT_RENDER_DRIVER, gDriver.c_str());
                SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
                // Keeps the software renderer's window surface from being shown through a
                // 3D-accelerated path.
                if (gDriver == "software") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            }
            if (SDL_Init(SDL_INIT_VIDEO) != 0) {
                error = SDL_GetError();
                return;
            }
            window = SDL_CreateWindow("baseline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      rec.width, rec.height, 0);
            if (window) sdl = SDL_CreateRenderer(window, -1, 0);
        } else {
            surface = SDL_CreateRGBSurfaceWithFormat(0, rec.width, rec.height, 32,
                                                     SDL_PIXELFORMAT_RGBA32);
            if (surface) sdl = SDL_CreateSoftwareRenderer(surface);
        }
        // One check covers a failed window, surface or renderer, since each leaves sdl null.
        if (!sdl) {
            error = SDL_GetError();
            return;
        }
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(sdl, &info) == 0) driver = info.name;
        for (const drawbench::Texture& t : rec.textures) {
            // Created in recording order, so an index from textureOf picks the matching entry in
            // textures.
            SDL_Texture* tex = SDL_CreateTexture(sdl, t.format, SDL_TEXTUREACCESS_STATIC, t.w, t.h);
            if (!tex) {
                error = SDL_GetError();
                return;
            }
            // The pitch means tightly packed rows of four bytes per pixel: a 64-pixel-wide texture
            // has 256-byte rows.
            SDL_UpdateTexture(tex, nullptr, t.pixels.data(), t.w * 4);
            SDL_SetTextureBlendMode(tex, static_cast<SDL_BlendMode>(t.blend));
            SDL_SetTextureScaleMode(tex, static_cast<SDL_ScaleMode>(t.scale));
            textures.push_back(tex);
        }
        draw(true);
        firstFrameMs =
            std::chrono::duration<double, std::milli>(Clock::now() - kProcessStart).count();
    }

    // Replays the calls in their recorded order. Nothing is cleared or reset first, so a clip left
    // by the last call still holds when the next replay begins.
    void draw(bool measure = false) {
        using Kind = drawbench::Call::Kind;
        for (size_t i = 0; i < rec.calls.size(); ++i) {
            const drawbench::Call& c = rec.calls[i];
            switch (c.kind) {
                case Kind::Clip: {
                    SDL_Rect r{c.src[0], c.src[1], c.src[2], c.src[3]};
                    SDL_RenderSetClipRect(sdl, &r);
                    break;
                }
                case Kind::NoClip:
                    SDL_RenderSetClipRect(sdl, nullptr);
                    break;
                case Kind::Fill: {
                    SDL_SetRenderDrawBlendMode(sdl,
                                               c.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
                    SDL_SetRenderDrawColor(sdl, c.rgba[0], c.rgba[1], c.rgba[2], c.rgba[3]);
                    SDL_FRect r{c.dst[0], c.dst[1], c.dst[2], c.dst[3]};
                    SDL_RenderFillRectF(sdl, &r);
                    break;
                }
                case Kind::Copy: {
                    SDL_Texture* t = textures[static_cast<size_t>(rec.textureOf[i])];
                    // Colour and alpha mods stick to the texture, so each copy sets both, or it
                    // would inherit the tint of an earlier copy.
                    SDL_SetTextureColorMod(t, c.rgba[0], c.rgba[1], c.rgba[2]);
                    SDL_SetTextureAlphaMod(t, c.rgba[3]);
                    SDL_Rect s{c.src[0], c.src[1], c.src[2], c.src[3]};
                    SDL_FRect d{c.dst[0], c.dst[1], c.dst[2], c.dst[3]};
                    if (c.angle == 0.0f && c.flip == 0) {
                        SDL_RenderCopyF(sdl, t, c.wholeSource ? nullptr : &s, &d);
                    } else {
                        SDL_FPoint centre{c.centre[0], c.centre[1]};
                        SDL_RenderCopyExF(sdl, t, &s, &d, c.angle, &centre,
                                          static_cast<SDL_RendererFlip>(c.flip));
                    }
                    break;
                }
            }
        }
        // Only the constructor's draw asks for the hash, which keeps the pixel readback out of the
        // timed loop.
        if (measure && !window) hash = drawbench::frameHash(sdl);
        // Presenting also submits queued commands. The surface has nothing to present, so an
        // explicit flush makes the batched drawing happen within the measured iteration.
        if (window)
            SDL_RenderPresent(sdl);
        else
            SDL_RenderFlush(sdl);
    }
};

// Built on first use, after the flags are parsed. The library may call the benchmark function
// several times while choosing an iteration count, and all of those runs share this rig.
Rig& rig() {
    static Rig r;
    return r;
}

void BM_BaselineDraw(benchmark::State& state) {
    Rig& r = rig();
    if (!r.error.empty()) {
        state.SkipWithError(r.error.c_str());
        return;
    }
    const double cpu0 = drawbench::processCpuSeconds();
    for (auto _ : state) r.draw();
    const double cpu = drawbench::processCpuSeconds() - cpu0;
    // Seconds over the whole loop become milliseconds per frame: 0.5 s over 1000 iterations gives
    // 0.5.
    state.counters["process_cpu_ms"] = cpu * 1e3 / static_cast<double>(state.iterations());
    state.counters["first_frame_ms"] = r.firstFrameMs;
    state.counters["peak_rss_mb"] = peakRssMb();
    state.counters["calls"] = static_cast<double>(r.rec.calls.size());
    state.counters["frame_hash"] = r.hash;
    // The last part is the driver SDL actually chose, so "window:opengl" can appear without
    // --driver, and "window:opengl:opengl" with it.
    state.SetLabel(gTarget + (gDriver.empty() ? "" : ":" + gDriver) + ":" + r.driver);
}
BENCHMARK(BM_BaselineDraw)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    drawbench::sameAllocatorSettings();
    return bench::runBenchmarks(
        argc, argv, {{"--target=", &gTarget}, {"--driver=", &gDriver}, {"--replay=", &gReplay}});
}
