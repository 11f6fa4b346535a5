/*
 * Computes the view and screen rectangles for an output size, then converts points and rectangles
 * between world, canvas and pixel coordinates. letterbox fills in the rectangles that the
 * conversions read, so it comes first. canvasToPixel and pixelToCanvas use the same scale and
 * centring, which makes them inverses.
 */
#include "engine/render/ViewMapping.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/ui/Screen.h"

namespace engine {

ViewMapping ViewMapping::letterbox(float w, float h, float aspect) {
    ViewMapping m;
    m.outputWidth = w;
    m.outputHeight = h;
    if (w <= 0 || h <= 0 || aspect <= 0) return m;
    float outAspect = w / h;
    if (std::fabs(outAspect / aspect - 1.0f) <= 0.02f) {
        m.view = {0, 0, w, h};
    } else if (outAspect > aspect) {
        // An output of 1920 by 1080 at 9:16 gives a width of 607.5, rounded to 608, starting at x
        // = 656.
        float vw = std::round(h * aspect);
        m.view = {std::floor((w - vw) * 0.5f), 0, vw, h};
    } else {
        float vh = std::round(w / aspect);
        m.view = {0, std::floor((h - vh) * 0.5f), w, vh};
    }
    // The canvas's shape on this output, with the view's width.
    const Vec2 shape = Screen::canvasSize({aspect, 1.0f}, {w, h});
    const float sh = std::min(h, std::round(w * shape.y / shape.x));
    // The screen only ever grows beyond the view in height, never shrinks below it.
    m.screen = sh > m.view.h ? Rect{m.view.x, std::floor((h - sh) * 0.5f), m.view.w, sh} : m.view;
    return m;
}

float ViewMapping::pixelsPerUnit(const Camera& camera) const {
    return camera.orthographicSize > 0 ? view.h / (2.0f * camera.orthographicSize) : 0.0f;
}

Vec2 ViewMapping::worldToPixel(const Camera& camera, Vec3 world) const {
    Vec3 vp = camera.worldToViewport(world);
    return {view.x + vp.x * view.w, view.y + (1.0f - vp.y) * view.h};
}

Vec2 ViewMapping::canvasSize(Vec2 ref) const {
    return Screen::canvasSize(ref, {outputWidth, outputHeight});
}

float ViewMapping::canvasScale(Vec2 ref) const {
    const Vec2 size = canvasSize(ref);
    if (size.x <= 0 || size.y <= 0) return 0.0f;
    // The smaller ratio lets the canvas fit both ways; canvasToPixel centres it in what is left
    // over.
    return std::min(screen.w / size.x, screen.h / size.y);
}

Vec2 ViewMapping::canvasToPixel(Vec2 ref, Vec2 c) const {
    const Vec2 size = canvasSize(ref);
    const float s = canvasScale(ref);
    const float ox = screen.x + (screen.w - size.x * s) * 0.5f;
    const float oy = screen.y + (screen.h - size.y * s) * 0.5f;
    return {ox + c.x * s, oy + (size.y - c.y) * s};
}

Vec2 ViewMapping::pixelToCanvas(Vec2 ref, Vec2 p) const {
    const Vec2 size = canvasSize(ref);
    const float s = canvasScale(ref);
    if (s <= 0) return {};
    const float ox = screen.x + (screen.w - size.x * s) * 0.5f;
    const float oy = screen.y + (screen.h - size.y * s) * 0.5f;
    return {(p.x - ox) / s, size.y - (p.y - oy) / s};
}

Rect ViewMapping::canvasRectToPixels(Vec2 ref, const Rect& r) const {
    // With y up, the top edge is r.y + r.h, and that corner is the origin of the pixel rectangle.
    Vec2 topLeft = canvasToPixel(ref, {r.x, r.y + r.h});
    float s = canvasScale(ref);
    return {topLeft.x, topLeft.y, r.w * s, r.h * s};
}

bool ViewMapping::inView(Vec2 p) const {
    // The right and bottom edges are outside, so a view 608 wide holds pixel offsets 0 to 607.
    return p.x >= view.x && p.x < view.x + view.w && p.y >= view.y && p.y < view.y + view.h;
}

}  // namespace engine
