// The Dear ImGui pass on SDL's software renderer (dummy video driver): a panel kept on a texture
// of its own shows exactly what drawing it straight on the screen shows, and shows a change at
// once.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <string>
#include <vector>

#include "engine/render/FontLocator.h"
#include "engine/render/ImGuiLayer.h"

namespace {

using engine::Color;
using engine::ImGuiLayer;
using engine::Rect;

constexpr int kWidth = 400, kHeight = 300;
const Rect kSide{250.0f, 0.0f, 150.0f, 300.0f};
const Color kBars = Color::hex(0x203040);

struct Screen {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    engine::FontLocator fonts;
    ImGuiLayer imgui;

    Screen() {
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        window = SDL_CreateWindow("imgui", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        EXPECT_TRUE(renderer) << SDL_GetError();
        EXPECT_TRUE(renderer && imgui.init(window, renderer, fonts));
    }
    ~Screen() {
        imgui.shutdown();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
    }

    /// One frame: the bars, a panel in the side strip with `text` (and a slider whose knob
    /// `value` places), a label over the view; the pixels shown.
    std::vector<Uint32> frame(const std::string& text, float value, bool keep) {
        SDL_SetRenderDrawColor(renderer, 0x20, 0x30, 0x40, 255);
        SDL_RenderClear(renderer);
        imgui.beginFrame();
        ImGui::SetNextWindowPos({kSide.x, kSide.y});
        ImGui::SetNextWindowSize({kSide.w, kSide.h});
        ImGui::Begin("panel", nullptr, ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize);
        ImGui::TextUnformatted(text.c_str());
        ImGui::SliderFloat("v", &value, 0.0f, 1.0f);
        ImGui::End();
        ImGui::GetForegroundDrawList()->AddText({20.0f, 20.0f}, IM_COL32_WHITE, "over the view");
        imgui.finish();
        imgui.submit(keep ? &kSide : nullptr, kBars);
        std::vector<Uint32> pixels(static_cast<size_t>(kWidth) * kHeight);
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                             kWidth * 4);
        SDL_RenderPresent(renderer);
        return pixels;
    }
};

/// Pixels that differ between two frames.
int differing(const std::vector<Uint32>& a, const std::vector<Uint32>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

TEST(ImGuiLayer, AKeptPanelShowsWhatDrawingItStraightShowsAndEveryChangeAtOnce) {
    Screen s;
    // Dear ImGui settles its windows over the first frames.
    for (int i = 0; i < 3; ++i) s.frame("first", 0.2f, false);
    const std::vector<Uint32> straight = s.frame("first", 0.2f, false);
    struct Step {
        const char* text;
        float value;
    };
    const Step steps[] = {{"first", 0.2f},   // made on the texture
                          {"first", 0.2f},   // copied from it
                          {"second", 0.2f},  // the text changed
                          {"second", 0.9f},  // the knob moved
                          {"first", 0.2f}};  // back as it was
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.text) + " " + std::to_string(step.value));
        const std::vector<Uint32> kept = s.frame(step.text, step.value, true);
        const std::vector<Uint32> drawn = s.frame(step.text, step.value, false);
        EXPECT_EQ(differing(kept, drawn), 0);
        // Each step shows what its own lists draw, not the texture's last picture.
        EXPECT_EQ(differing(kept, straight) == 0,
                  step.text == std::string("first") && step.value == 0.2f);
    }
}

}  // namespace
