/*
 * Maps points between the world and the 0..1 viewport around the camera object's position, and
 * finds a scene's main camera, whose answer is kept in the scene's memo.
 */
#include "engine/render/Camera.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderTarget.h"

namespace engine {

// With size 5 and aspect 9/16 the view is 5.625 by 10 units, so a point 2.5 above the camera gets
// y 0.75. Size and aspect must not be zero.
Vec3 Camera::worldToViewport(Vec3 world) const {
    Vec3 c = object().position();
    return {(world.x - c.x) / (2.0f * halfWidth()) + 0.5f,
            (world.y - c.y) / (2.0f * orthographicSize) + 0.5f, world.z - c.z};
}

Vec3 Camera::viewportToWorld(Vec3 vp) const {
    Vec3 c = object().position();
    return {c.x + (vp.x - 0.5f) * 2.0f * halfWidth(), c.y + (vp.y - 0.5f) * 2.0f * orthographicSize,
            c.z + vp.z};
}

bool Camera::render() const { return targetTexture && targetTexture->renderCamera(*this); }

Camera* Camera::main(const Scene& scene) {
    // Asked many times a frame: the answer is kept until a component or a tag changes.
    Scene::KindMemo& memo = scene.memoOf(kind::slot<Camera>());
    if (memo.revision == scene.revision()) return static_cast<Camera*>(memo.value.get());
    Camera* first = nullptr;
    Camera* tagged = nullptr;
    scene.forEach<Camera>([&](Camera* cam) {
        if (tagged || !cam->enabled()) return;
        if (cam->object().tag() == "MainCamera") tagged = cam;
        if (!first) first = cam;
    });
    Camera* found = tagged ? tagged : first;
    // A null result is remembered too, so a scene without cameras is not walked again at the same
    // revision.
    memo.value = found;
    memo.revision = scene.revision();
    return found;
}

}  // namespace engine
