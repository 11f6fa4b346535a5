/*
 * Renders scenes into a memory surface through SDL's software renderer and hands the result back
 * as a bitmap. Construction either builds the surface, the SDL renderer and the Renderer in that
 * order, or leaves an error text and no Renderer, in which case the render calls return false.
 * Each render call draws, flushes SDL's queue and only then ends the Renderer's frame.
 */
#include "engine/render/RenderTarget.h"

#include <SDL.h>

#include <cstring>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Screen.h"

namespace engine {

struct RenderTarget::Impl {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<Renderer> renderer;

    ~Impl() {
        renderer.reset();  // its textures go before the SDL renderer
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
    }
};

RenderTarget::RenderTarget(int width, int height)
    : impl_(std::make_unique<Impl>()), width_(width), height_(height) {
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        error_ = "render target of " + std::to_string(width) + "x" + std::to_string(height) +
                 " pixels: each side must be 1 to 8192";
        return;
    }
    // This format means the bytes R, G, B, A in memory on any byte order, so readPixels can copy
    // rows without converting them.
    impl_->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (impl_->surface) impl_->sdl = SDL_CreateSoftwareRenderer(impl_->surface);
    // One check covers both failures: without a surface no SDL renderer is attempted, and the
    // pointer stays null.
    if (!impl_->sdl) {
        error_ = std::string("render target: ") + SDL_GetError();
        return;
    }
    impl_->renderer = std::make_unique<Renderer>(impl_->sdl);
}

RenderTarget::~RenderTarget() = default;

bool RenderTarget::valid() const { return impl_->renderer != nullptr; }

// Call only when valid() is true: after a failed construction there is no Renderer to refer to.
Renderer& RenderTarget::renderer() { return *impl_->renderer; }

bool RenderTarget::renderCamera(const Camera& camera) {
    if (!valid()) return false;
    SDL_RenderSetClipRect(impl_->sdl, nullptr);
    // The bars beside the view stay black here, whereas drawFrame paints them in the camera's
    // background colour.
    SDL_SetRenderDrawColor(impl_->sdl, 0, 0, 0, 255);
    SDL_RenderClear(impl_->sdl);
    float aspect = camera.aspect > 0 ? camera.aspect : 9.0f / 16.0f;
    ViewMapping map =
        ViewMapping::letterbox(static_cast<float>(width_), static_cast<float>(height_), aspect);
    impl_->renderer->drawWorld(camera.scene(), camera, map);
    SDL_RenderFlush(impl_->sdl);  // queued draws run only when flushed
    impl_->renderer->endFrame();
    return true;
}

bool RenderTarget::renderFrame(Runtime& runtime) {
    if (!valid()) return false;
    Scene& scene = runtime.scene();
    ViewMapping map = Renderer::mappingFor(scene, width_, height_);
    // The canvases are laid out for this picture while it is drawn, then for the run's own
    // screen again (a picture taken in a window leaves the window's layout alone).
    Screen& screen = Screen::of(runtime);
    const Vec2 shown = screen.pixels();
    screen.setPixels({map.outputWidth, map.outputHeight});
    impl_->renderer->drawFrame(scene, map, runtime.time().realTimeSinceStart());
    screen.setPixels(shown);
    // Labels in points: a point is a pixel of this target.
    Gui& gui = Gui::of(runtime);
    gui.beginFrame({map.view.w, map.view.h});
    scene.runGui();
    gui.endFrame();
    impl_->renderer->drawGuiLabels(gui.labels(), map, 1.0f);
    SDL_RenderFlush(impl_->sdl);
    impl_->renderer->endFrame();
    return true;
}

Bitmap RenderTarget::readPixels() const {
    Bitmap out;
    if (!impl_->surface) return out;
    SDL_RenderFlush(impl_->sdl);  // draws made straight through its renderer may be queued
    out.width = width_;
    out.height = height_;
    out.rgba.resize(static_cast<size_t>(width_) * height_ * 4);
    SDL_Surface* s = impl_->surface;
    SDL_LockSurface(s);
    // Copied row by row because the surface's pitch may be larger than width * 4, while the
    // bitmap's rows are packed.
    for (int y = 0; y < height_; ++y)
        std::memcpy(out.rgba.data() + static_cast<size_t>(y) * width_ * 4,
                    static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                    static_cast<size_t>(width_) * 4);
    SDL_UnlockSurface(s);
    // Byte 3 of each pixel is its alpha; setting it makes the picture opaque whatever blending
    // left there.
    for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    return out;
}

}  // namespace engine
