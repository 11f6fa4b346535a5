#include "engine/render/ImGuiLayer.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <cfloat>
#include <cstring>

#include "engine/render/FontLocator.h"
#include "engine/ui/Gui.h"

namespace engine {

namespace {

constexpr float kAtlasSize = 32.0f;

ImU32 packed(Color c) {
    return IM_COL32(
        static_cast<int>(clampf(c.r, 0, 1) * 255), static_cast<int>(clampf(c.g, 0, 1) * 255),
        static_cast<int>(clampf(c.b, 0, 1) * 255), static_cast<int>(clampf(c.a, 0, 1) * 255));
}

}  // namespace

ImGuiLayer::~ImGuiLayer() { shutdown(); }

void ImGuiLayer::useKeyboardNavigation(ImGuiIO& io) {
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    // Dear ImGui presses with its "space" key: that key is Enter here.
    io.KeyMap[ImGuiKey_Space] = io.KeyMap[ImGuiKey_Enter];
}

bool ImGuiLayer::init(SDL_Window* window, SDL_Renderer* renderer, FontLocator& fonts,
                      bool keyboardNavigation) {
    if (ready_) return true;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing written beside the game
    io.LogFilename = nullptr;
    const std::string& path = fonts.regular();
    if (!path.empty()) font_ = io.Fonts->AddFontFromFileTTF(path.c_str(), kAtlasSize);
    if (!font_) font_ = io.Fonts->AddFontDefault();
    if (!ImGui_ImplSDL2_InitForSDLRenderer(window) || !ImGui_ImplSDLRenderer_Init(renderer)) {
        ImGui::DestroyContext();
        return false;
    }
    if (keyboardNavigation) useKeyboardNavigation(io);
    ready_ = true;
    return true;
}

void ImGuiLayer::shutdown() {
    if (!ready_) return;
    ImGui_ImplSDLRenderer_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    ready_ = false;
    font_ = nullptr;
}

void ImGuiLayer::processEvent(const SDL_Event& event) {
    if (ready_) ImGui_ImplSDL2_ProcessEvent(&event);
}

void ImGuiLayer::beginFrame() {
    if (!ready_) return;
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    // While a button is held the backend reads the pointer from SDL's copy of the X server's
    // global state, which only raw input events refresh: a pointer moved by XTest (a remote
    // desktop, a test driver) left a drag standing still. SDL's own place in the window, kept
    // from the motion events that the capture still sends, is right on every driver.
    ImGuiIO& io = ImGui::GetIO();
    if (io.MousePos.x > -FLT_MAX) {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        io.MousePos = {static_cast<float>(x), static_cast<float>(y)};
    }
    ImGui::NewFrame();
}

void ImGuiLayer::label(const GuiLabel& l, Vec2 origin) {
    if (!ready_ || l.text.empty()) return;
    float size = static_cast<float>(l.style.fontSize > 0 ? l.style.fontSize : 16);
    float wrap = l.rect.w > 0 ? l.rect.w : 0.0f;
    ImVec2 text = font_->CalcTextSizeA(size, FLT_MAX, wrap, l.text.c_str());
    int column = static_cast<int>(l.style.alignment) % 3,
        row = static_cast<int>(l.style.alignment) / 3;
    float x = origin.x + l.rect.x +
              (column == 0 ? 0.0f : (column == 1 ? (l.rect.w - text.x) * 0.5f : l.rect.w - text.x));
    float y = origin.y + l.rect.y +
              (row == 0 ? 0.0f : (row == 1 ? (l.rect.h - text.y) * 0.5f : l.rect.h - text.y));
    ImVec4 clip(origin.x + l.rect.x, origin.y + l.rect.y, origin.x + l.rect.x + l.rect.w,
                origin.y + l.rect.y + l.rect.h);
    ImGui::GetForegroundDrawList()->AddText(font_, size, ImVec2(x, y),
                                            packed(l.style.normalTextColor), l.text.c_str(),
                                            nullptr, wrap, &clip);
}

void ImGuiLayer::render() {
    finish();
    submit();
}

namespace {

// FNV-1a over 8 bytes at a time: the frame's lists are tens of kilobytes.
void mixBytes(uint64_t& h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t v;
        std::memcpy(&v, p + i, 8);
        h = (h ^ v) * 1099511628211ull;
    }
    for (; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
}

}  // namespace

uint64_t ImGuiLayer::finish() {
    if (!ready_) return 0;
    ImGui::Render();
    const ImDrawData* d = ImGui::GetDrawData();
    uint64_t h = 14695981039346656037ull;
    mixBytes(h, &d->DisplayPos, sizeof(d->DisplayPos));
    mixBytes(h, &d->DisplaySize, sizeof(d->DisplaySize));
    mixBytes(h, &d->FramebufferScale, sizeof(d->FramebufferScale));
    for (int i = 0; i < d->CmdListsCount; ++i) {
        const ImDrawList* list = d->CmdLists[i];
        mixBytes(h, list->VtxBuffer.Data,
                 static_cast<size_t>(list->VtxBuffer.Size) * sizeof(ImDrawVert));
        mixBytes(h, list->IdxBuffer.Data,
                 static_cast<size_t>(list->IdxBuffer.Size) * sizeof(ImDrawIdx));
        for (const ImDrawCmd& c : list->CmdBuffer) {
            mixBytes(h, &c.ClipRect, sizeof(c.ClipRect));
            mixBytes(h, &c.TextureId, sizeof(c.TextureId));
            const unsigned counts[3] = {c.ElemCount, c.IdxOffset, c.VtxOffset};
            mixBytes(h, counts, sizeof(counts));
            const uint64_t callback = c.UserCallback != nullptr;
            mixBytes(h, &callback, sizeof(callback));
        }
    }
    return h == 0 ? 1 : h;
}

void ImGuiLayer::submit() {
    if (!ready_) return;
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
}

void ImGuiLayer::deviceReset() {
    if (!ready_) return;
    ImGui_ImplSDLRenderer_DestroyDeviceObjects();
    ImGui_ImplSDLRenderer_CreateDeviceObjects();
}

}  // namespace engine
