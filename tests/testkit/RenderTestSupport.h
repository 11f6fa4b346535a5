#pragma once
// Small scenes drawn offscreen, and pixel helpers, for the drawing tests.

#include <cmath>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectTransform.h"
#include "scenes/GameSprites.h"

namespace rendertest {

using namespace engine;

struct Rgb {
    int r, g, b;
};

/// Summed alpha of a bitmap: the area it covers, in pixels.
inline double coverage(const Bitmap& b) {
    double sum = 0;
    for (size_t i = 3; i < b.rgba.size(); i += 4) sum += b.rgba[i] / 255.0;
    return sum;
}

/// Pixels neither clear nor opaque: the smoothed edge.
inline int partialPixels(const Bitmap& b) {
    int n = 0;
    for (size_t i = 3; i < b.rgba.size(); i += 4)
        if (b.rgba[i] > 0 && b.rgba[i] < 255) ++n;
    return n;
}

inline Rgb at(const Bitmap& b, int x, int y) {
    const uint8_t* p = &b.rgba[(static_cast<size_t>(y) * b.width + x) * 4];
    return {p[0], p[1], p[2]};
}

inline bool near(Rgb a, Rgb b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

inline Rgb rgbOf(Color c) {
    return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
            static_cast<int>(std::lround(c.b * 255))};
}

/// Pixels in a rectangle that match a colour.
inline int count(const Bitmap& b, Rgb colour, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1,
                 int tolerance = 3) {
    if (x1 < 0) x1 = b.width;
    if (y1 < 0) y1 = b.height;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (near(at(b, x, y), colour, tolerance)) ++n;
    return n;
}

inline const Color kBackground = Color::hex(0x204060);

/// A runtime whose scene holds a main camera (orthographic size 5, 9:16) at the origin.
struct World {
    Runtime runtime{7};
    Camera* camera = nullptr;

    /// With the game's sprite book, so that the game's sprite names draw.
    World() {
        installGameSprites(runtime);
        runtime.registerScene("Test", [this](Scene& s) {
            Object& cam = s.create("Main Camera");
            cam.setTag("MainCamera");
            camera = &cam.add<Camera>();
            camera->backgroundColor = kBackground;
        });
        runtime.loadScene("Test");
    }
    Scene& scene() { return runtime.scene(); }

    SpriteRenderer& sprite(const std::string& name, const std::string& shape, Vec3 pos, Vec2 size,
                           Color color, int order = 0, Object* parent = nullptr) {
        Object& o = scene().create(name, parent);
        o.setPosition(pos);
        auto& sr = o.add<SpriteRenderer>();
        sr.sprite = shape;
        sr.size = size;
        sr.color = color;
        sr.sortingOrder = order;
        return sr;
    }

    Canvas& canvas() {
        if (Object* c = scene().findObject("Canvas")) return *c->get<Canvas>();
        return scene().create("Canvas").add<Canvas>();
    }

    /// A UI object under `parent` (the canvas when null) placed by a rectangle in canvas units.
    Object& ui(const std::string& name, Rect r, Object* parent = nullptr) {
        Object& o = scene().create(name, parent ? parent : &canvas().object());
        auto& rt = o.add<RectTransform>();
        rt.set({0, 0}, {0, 0}, {r.x, r.y}, {r.w, r.h}, {0, 0});
        return o;
    }

    /// Steps one frame (without drawing) so that new components start.
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) runtime.step(0.02f);
    }

    Bitmap draw(int w = 270, int h = 480) {
        RenderTarget target(w, h);
        EXPECT_TRUE(target.valid()) << target.error();
        target.renderFrame(runtime);
        return target.readPixels();
    }
};

}  // namespace rendertest
