#pragma once
// An offscreen picture: a software SDL renderer drawing into memory, read back as pixels.

#include <memory>
#include <string>

#include "engine/render/SdfPainter.h"

namespace engine {

class Camera;
class Renderer;
class Runtime;

/// Needs no window and no video driver (it runs under SDL_VIDEODRIVER=dummy, or with none),
/// and draws the same pixels on every machine for the same scene: screenshots are
/// byte-for-byte repeatable. Not tied to one scene: any scene may be drawn into it.
class RenderTarget {
  public:
    RenderTarget(int width, int height);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    /// False when it could not be made (`error` says why); drawing then does nothing.
    bool valid() const;
    const std::string& error() const { return error_; }

    /// A camera's view of its scene: background, sprites and particles (no user interface).
    bool renderCamera(const Camera& camera);
    /// The frame a window would show: the main camera, the canvases and the labels of the
    /// scene's immediate-mode pass (run now, in points of the view).
    bool renderFrame(Runtime& runtime);
    /// The pixels of the last render (opaque RGBA, rows top first).
    Bitmap readPixels() const;

    Renderer& renderer();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int width_;
    int height_;
    std::string error_;
};

}  // namespace engine
