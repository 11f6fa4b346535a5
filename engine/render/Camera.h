#pragma once
// The orthographic camera: what part of the world the view shows, and its background colour.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Scene;
class RenderTarget;

/// Looks along -z at its object's (x, y). `orthographicSize` is half the view's height in world
/// units; the width follows from `aspect` (width / height, portrait 9:16 by default).
/// Viewport coordinates run 0..1 across the view, origin at the bottom left.
class Camera : public Component {
  public:
    float orthographicSize = 5.0f;
    float aspect = 9.0f / 16.0f;
    Color backgroundColor = Color::hex(0x1b1f3a);
    /// Draw into this target instead of the screen (nullptr: the screen).
    RenderTarget* targetTexture = nullptr;

    /// Draws this camera's view (background, sprites, particles) into `targetTexture` once;
    /// false without a target. Read the picture with targetTexture->readPixels().
    bool render() const;

    Vec3 worldToViewport(Vec3 world) const;
    Vec3 viewportToWorld(Vec3 viewport) const;
    float halfWidth() const { return orthographicSize * aspect; }

    /// The scene's main camera: the first active camera on an object tagged "MainCamera", else
    /// the first active camera; nullptr when there is none.
    static Camera* main(const Scene& scene);
};

}  // namespace engine
