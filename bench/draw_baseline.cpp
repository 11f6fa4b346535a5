// The floor for bench_draw_scene: the same number of textured, rotated, tinted sprites and text
// labels drawn with bare SDL2 calls, in a window (vsync off) or into a software surface.
//
//   bench_draw_baseline [--target=window|headless] [--driver=opengl|software|...]
//                       [--sprites=N] [--texts=N] [benchmark flags]
//
// Counters as in bench_draw_scene: first_frame_ms, peak_rss_mb, sprites, texts.

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/render/FontLocator.h"

namespace {

using Clock = std::chrono::steady_clock;
const Clock::time_point kProcessStart = Clock::now();

std::string gTarget = "window";
std::string gDriver;
int gSprites = 34;
int gTexts = 12;

double peakRssMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// A white disc with a soft edge, as a sprite texture.
SDL_Texture* discTexture(SDL_Renderer* r, int size, float inner) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
    auto* px = static_cast<uint8_t*>(s->pixels);
    float c = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float d = std::hypot(x + 0.5f - c, y + 0.5f - c) / c;
            float a = std::clamp((1.0f - d) * c, 0.0f, 1.0f) * (d < inner ? 0.0f : 1.0f);
            uint8_t* p = px + y * s->pitch + x * 4;
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(a * 255);
        }
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    SDL_FreeSurface(s);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

struct Rig {
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::vector<SDL_Texture*> sprites;
    std::vector<SDL_Texture*> labels;
    std::vector<SDL_Rect> labelRects;
    double firstFrameMs = 0;
    std::string error;
    std::string driver;
    uint64_t frame = 0;

    Rig() {
        if (gTarget == "window") {
            if (!gDriver.empty()) {
                SDL_SetHint(SDL_HINT_RENDER_DRIVER, gDriver.c_str());
                SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
                if (gDriver == "software") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            }
            if (SDL_Init(SDL_INIT_VIDEO) != 0) {
                error = SDL_GetError();
                return;
            }
            window = SDL_CreateWindow("baseline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      540, 960, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
            if (window) sdl = SDL_CreateRenderer(window, -1, 0);
        } else {
            surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGBA32);
            if (surface) sdl = SDL_CreateSoftwareRenderer(surface);
        }
        if (!sdl) {
            error = SDL_GetError();
            return;
        }
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(sdl, &info) == 0) driver = info.name;
        for (int size : {96, 64}) sprites.push_back(discTexture(sdl, size, 0.0f));
        TTF_Init();
        TTF_Font* font = TTF_OpenFont(engine::FontLocator::regular().c_str(), 28);
        for (int i = 0; i < gTexts && font; ++i) {
            std::string text = i == 0 ? "12" : "label number " + std::to_string(i);
            SDL_Surface* s =
                TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
            labels.push_back(SDL_CreateTextureFromSurface(sdl, s));
            labelRects.push_back({270 - s->w / 2, 20 + 85 * i, s->w, s->h});
            SDL_FreeSurface(s);
        }
        if (font) TTF_CloseFont(font);
        draw();
        firstFrameMs =
            std::chrono::duration<double, std::milli>(Clock::now() - kProcessStart).count();
    }

    void draw() {
        ++frame;
        SDL_SetRenderDrawColor(sdl, 71, 58, 12, 255);
        SDL_RenderClear(sdl);
        // The last three are the interface images: back button, crown, shoot button.
        const SDL_FRect ui[3] = {{9, 8, 75, 55}, {193, 16, 40, 40}, {30, 815, 480, 115}};
        const int field = std::max(0, gSprites - 3);
        for (int i = field; i < gSprites; ++i) {
            SDL_Texture* t = sprites[0];
            SDL_SetTextureColorMod(t, 255, 220, 80);
            SDL_RenderCopyF(sdl, t, nullptr, &ui[i - field]);
        }
        for (int i = 0; i < field; ++i) {
            SDL_Texture* t = sprites[static_cast<size_t>(i) % sprites.size()];
            float x = 40.0f + 140.0f * (i % 4) + (i / 16) * 3.0f,
                  y = 120.0f + 115.0f * ((i / 4) % 6);
            SDL_SetTextureColorMod(t, 255, static_cast<Uint8>(200 + i % 50), 255);
            SDL_SetTextureAlphaMod(t, 255);
            // Like the clock field: faces stand still, every other sprite is a thin hand turning
            // about its foot.
            if (i % 2 == 0) {
                SDL_FRect d{x, y, 72, 72};
                SDL_RenderCopyF(sdl, t, nullptr, &d);
            } else {
                SDL_FRect d{x + 30, y - 8, 12, 44};
                SDL_FPoint foot{6, 44};
                SDL_RenderCopyExF(sdl, t, nullptr, &d,
                                  static_cast<double>((frame * 3 + i * 17) % 360), &foot,
                                  SDL_FLIP_NONE);
            }
        }
        for (size_t i = 0; i < labels.size(); ++i) {
            SDL_SetTextureColorMod(labels[i], 255, 255, 255);
            SDL_RenderCopy(sdl, labels[i], nullptr, &labelRects[i]);
        }
        if (window)
            SDL_RenderPresent(sdl);
        else
            SDL_RenderFlush(sdl);
    }
};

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
    for (auto _ : state) r.draw();
    state.counters["first_frame_ms"] = r.firstFrameMs;
    state.counters["peak_rss_mb"] = peakRssMb();
    state.counters["sprites"] = gSprites;
    state.counters["texts"] = static_cast<double>(r.labels.size());
    state.SetLabel(gTarget + (gDriver.empty() ? "" : ":" + gDriver) + ":" + r.driver);
}
BENCHMARK(BM_BaselineDraw)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--target=", 9) == 0)
            gTarget = argv[i] + 9;
        else if (std::strncmp(argv[i], "--driver=", 9) == 0)
            gDriver = argv[i] + 9;
        else if (std::strncmp(argv[i], "--sprites=", 10) == 0)
            gSprites = std::atoi(argv[i] + 10);
        else if (std::strncmp(argv[i], "--texts=", 8) == 0)
            gTexts = std::atoi(argv[i] + 8);
        else
            rest.push_back(argv[i]);
    }
    int n = static_cast<int>(rest.size());
    benchmark::Initialize(&n, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
