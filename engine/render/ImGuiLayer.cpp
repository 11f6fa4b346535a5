/*
 * Draws the interface with Dear ImGui on an SDL renderer, holding one context from init to
 * shutdown. A frame runs beginFrame, then labels and windows, then finish, which closes it and
 * returns a digest of its draw lists, then submit, which draws them; render does the last two
 * together. Given a rectangle, submit keeps the lists that lie inside it as a texture and repaints
 * that texture only when their digest changes. Until init succeeds the frame calls draw nothing.
 */
#include "engine/render/ImGuiLayer.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "engine/render/FontLocator.h"
#include "engine/ui/Gui.h"

namespace engine {

namespace {

// Glyphs are rasterized at this pixel height and scaled to the size asked for: a 16 pixel label
// draws them at half size.
constexpr float kAtlasSize = 32.0f;

// Clamping comes first, so a channel above 1 cannot spill into its neighbour's byte. The product
// is truncated: 0.5 gives 127.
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
    // A second call ignores its arguments and keeps the first window, renderer and font until
    // shutdown.
    if (ready_) return true;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing written beside the game
    io.LogFilename = nullptr;
    const std::string& path = fonts.regular();
    if (!path.empty()) font_ = io.Fonts->AddFontFromFileTTF(path.c_str(), kAtlasSize);
    // Covers both an empty path and a null from the loader; label uses font_ without checking it.
    if (!font_) font_ = io.Fonts->AddFontDefault();
    if (!ImGui_ImplSDL2_InitForSDLRenderer(window) || !ImGui_ImplSDLRenderer_Init(renderer)) {
        ImGui::DestroyContext();
        return false;
    }
    // Must follow the SDL backend's init, which fills KeyMap: done earlier, the Enter entry would
    // not be set yet and the remapped one would be overwritten.
    if (keyboardNavigation) useKeyboardNavigation(io);
    renderer_ = renderer;
    ready_ = true;
    return true;
}

void ImGuiLayer::shutdown() {
    if (!ready_) return;
    // The kept texture belongs to the renderer, so shutdown must run while the renderer still
    // exists. The backends go before the context because their state hangs on it.
    dropKept();
    ImGui_ImplSDLRenderer_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    ready_ = false;
    font_ = nullptr;
    renderer_ = nullptr;
}

void ImGuiLayer::dropKept() {
    if (kept_) SDL_DestroyTexture(kept_);
    kept_ = nullptr;
    keptW_ = keptH_ = 0;
    // Forgetting the digest makes the next submit with a kept rectangle paint its new texture,
    // which starts without a picture.
    keptDigest_ = 0;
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
    // The backend writes -FLT_MAX when the pointer is not available to this window; that mark is
    // left alone. The position has to be set before NewFrame, which works out hovering and
    // dragging from it.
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
    // Measured with the same size and wrap width as the drawing below, or the alignment would be
    // off. A width of 0 or less means no wrapping.
    ImVec2 text = font_->CalcTextSizeA(size, FLT_MAX, wrap, l.text.c_str());
    // The alignment counts row by row, three to a row: 5 gives column 2 and row 1, right-aligned
    // and vertically centred. Centring an 80 wide text in a 200 wide rectangle moves it 60 to the
    // right.
    int column = static_cast<int>(l.style.alignment) % 3,
        row = static_cast<int>(l.style.alignment) / 3;
    float x = origin.x + l.rect.x +
              (column == 0 ? 0.0f : (column == 1 ? (l.rect.w - text.x) * 0.5f : l.rect.w - text.x));
    float y = origin.y + l.rect.y +
              (row == 0 ? 0.0f : (row == 1 ? (l.rect.h - text.y) * 0.5f : l.rect.h - text.y));
    ImVec4 clip(origin.x + l.rect.x, origin.y + l.rect.y, origin.x + l.rect.x + l.rect.w,
                origin.y + l.rect.y + l.rect.h);
    // The foreground list lies over all windows. Text larger than its rectangle is cut at the
    // edges by the clip.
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
        // Copied rather than cast, since the data need not be aligned for a 64-bit read. 20 bytes
        // make two such rounds and four single-byte ones. The result depends on the machine's byte
        // order, so it is only for comparing within a run.
        std::memcpy(&v, p + i, 8);
        h = (h ^ v) * 1099511628211ull;
    }
    for (; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
}

}  // namespace

uint64_t ImGuiLayer::finish() {
    if (!ready_) return 0;
    // Builds the draw data that submit reads later; it stays valid until the next NewFrame.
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
            // Fields are picked one by one so that the struct's padding does not enter the digest.
            // A texture counts by its id, not its pixels.
            const unsigned counts[3] = {c.ElemCount, c.IdxOffset, c.VtxOffset};
            mixBytes(h, counts, sizeof(counts));
            const uint64_t callback = c.UserCallback != nullptr;
            mixBytes(h, &callback, sizeof(callback));
        }
    }
    // 0 is reserved for a layer that is not ready.
    return h == 0 ? 1 : h;
}

namespace {

// Whether every pixel the list draws is inside `r`: within its vertices' bounds and its clips'
// (a window's own clip is the whole display).
bool drawsOnlyInside(const ImDrawList& list, const Rect& r) {
    // Starts inside out, so the first drawing command sets all four sides; if none draws, it stays
    // inverted and is caught below.
    ImVec4 clip{FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (const ImDrawCmd& c : list.CmdBuffer) {
        if (c.ElemCount == 0) continue;
        if (c.UserCallback) return false;
        clip = {std::min(clip.x, c.ClipRect.x), std::min(clip.y, c.ClipRect.y),
                std::max(clip.z, c.ClipRect.z), std::max(clip.w, c.ClipRect.w)};
    }
    // A list that draws nothing counts as not inside, and so ends a run in submit.
    if (clip.x > clip.z || list.VtxBuffer.Size == 0) return false;
    ImVec4 box{FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (const ImDrawVert& v : list.VtxBuffer)
        box = {std::min(box.x, v.pos.x), std::min(box.y, v.pos.y), std::max(box.z, v.pos.x),
               std::max(box.w, v.pos.y)};
    // A window's smoothed border reaches a pixel and a half out, fading to nothing: the faint
    // part beyond the rectangle is left out of the copy.
    constexpr float kFringe = 1.5f;
    // Either bound may hold a side in: scrolled content with vertices from x 0 passes for a
    // rectangle at 100 when its clip starts at 100.
    return std::max(box.x, clip.x) >= r.x - kFringe && std::max(box.y, clip.y) >= r.y - kFringe &&
           std::min(box.z, clip.z) <= r.x + r.w + kFringe &&
           std::min(box.w, clip.w) <= r.y + r.h + kFringe;
}

/// The lists [first, end) of `d`, to draw on their own.
ImDrawData partOf(const ImDrawData& d, int first, int end) {
    // A shallow copy: the lists still belong to `d`, so the part must not outlive the frame. The
    // totals are counted anew because the copied ones cover the whole frame.
    ImDrawData part = d;
    part.CmdLists = d.CmdLists + first;
    part.CmdListsCount = end - first;
    part.TotalVtxCount = part.TotalIdxCount = 0;
    for (int i = first; i < end; ++i) {
        part.TotalVtxCount += d.CmdLists[i]->VtxBuffer.Size;
        part.TotalIdxCount += d.CmdLists[i]->IdxBuffer.Size;
    }
    return part;
}

void draw(const ImDrawData& d, int first, int end) {
    if (first >= end) return;
    ImDrawData part = partOf(d, first, end);
    ImGui_ImplSDLRenderer_RenderDrawData(&part);
}

uint64_t listsDigest(const ImDrawData& d, int first, int end) {
    uint64_t h = 14695981039346656037ull;
    for (int i = first; i < end; ++i) {
        const ImDrawList* list = d.CmdLists[i];
        mixBytes(h, list->VtxBuffer.Data,
                 static_cast<size_t>(list->VtxBuffer.Size) * sizeof(ImDrawVert));
        mixBytes(h, list->IdxBuffer.Data,
                 static_cast<size_t>(list->IdxBuffer.Size) * sizeof(ImDrawIdx));
        for (const ImDrawCmd& c : list->CmdBuffer) {
            mixBytes(h, &c.ClipRect, sizeof(c.ClipRect));
            mixBytes(h, &c.TextureId, sizeof(c.TextureId));
            const unsigned counts[3] = {c.ElemCount, c.IdxOffset, c.VtxOffset};
            mixBytes(h, counts, sizeof(counts));
        }
    }
    return h;
}

}  // namespace

void ImGuiLayer::submit(const Rect* kept, Color under) {
    if (!ready_) return;
    ImDrawData* d = ImGui::GetDrawData();
    // The kept lists are one run in drawing order: what is drawn before them there is covered
    // by them as it would be, what comes after is drawn over the copy.
    int first = -1, end = -1;
    if (kept && SDL_RenderTargetSupported(renderer_)) {
        // Only the first run is kept. With lists outside, inside, inside, outside, inside, first
        // is 1 and end is 3; the fifth is drawn afresh every frame.
        for (int i = 0; i < d->CmdListsCount && end < 0; ++i) {
            const bool inside = drawsOnlyInside(*d->CmdLists[i], *kept);
            if (inside && first < 0) first = i;
            if (!inside && first >= 0) end = i;
        }
        if (first >= 0 && end < 0) end = d->CmdListsCount;
    }
    // Reached with no rectangle, no render target support or no list inside: everything is drawn
    // directly.
    if (first < 0) {
        ImGui_ImplSDLRenderer_RenderDrawData(d);
        return;
    }
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    // The texture is as large as the whole output, so the lists draw into it at their usual
    // coordinates and the copy needs no offset. A new output size therefore needs a new texture.
    if (kept_ && (w != keptW_ || h != keptH_)) dropKept();
    if (!kept_) {
        kept_ =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!kept_) {
            ImGui_ImplSDLRenderer_RenderDrawData(d);
            return;
        }
        // The copy replaces what is beneath it without blending, so `under` has to stand in for
        // the background behind translucent or smoothed edges.
        SDL_SetTextureBlendMode(kept_, SDL_BLENDMODE_NONE);
        keptW_ = w;
        keptH_ = h;
    }
    const ImVec2 scale = d->FramebufferScale;
    const SDL_Rect part{static_cast<int>(std::floor(kept->x * scale.x)),
                        static_cast<int>(std::floor(kept->y * scale.y)),
                        static_cast<int>(std::ceil(kept->w * scale.x)),
                        static_cast<int>(std::ceil(kept->h * scale.y))};
    uint64_t digest = listsDigest(*d, first, end);
    // A moved rectangle or another background colour must repaint even when the lists are the
    // same.
    mixBytes(digest, &part, sizeof(part));
    mixBytes(digest, &under, sizeof(under));
    draw(*d, 0, first);
    if (digest != keptDigest_) {
        // The current target may itself be a texture, so it is remembered and put back rather than
        // reset to the window.
        SDL_Texture* screen = SDL_GetRenderTarget(renderer_);
        SDL_SetRenderTarget(renderer_, kept_);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(clampf(under.r, 0, 1) * 255),
                               static_cast<Uint8>(clampf(under.g, 0, 1) * 255),
                               static_cast<Uint8>(clampf(under.b, 0, 1) * 255), 255);
        // Wipes the previous picture first; translucent parts would otherwise build up over it
        // with each repaint.
        SDL_RenderFillRect(renderer_, &part);
        draw(*d, first, end);
        SDL_SetRenderTarget(renderer_, screen);
        keptDigest_ = digest;
    }
    SDL_RenderCopy(renderer_, kept_, &part, &part);
    draw(*d, end, d->CmdListsCount);
}

void ImGuiLayer::deviceReset() {
    if (!ready_) return;
    // A device reset loses texture contents while the digest would still match, so the copy is
    // dropped along with the backend's font texture, which is made again here.
    dropKept();
    ImGui_ImplSDLRenderer_DestroyDeviceObjects();
    ImGui_ImplSDLRenderer_CreateDeviceObjects();
}

}  // namespace engine
