#pragma once
// Paints anti-aliased shapes from signed distance fields into an RGBA bitmap.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

/// Pixels in straight (not premultiplied) RGBA, 8 bits a channel, rows top first.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

/// A shape given by its signed distance (negative inside, in shape units) and the box outside
/// of which it is surely empty.
struct Shape {
    std::function<float(Vec2)> distance;
    Vec2 min;
    Vec2 max;

    static Shape circle(Vec2 centre, float radius);
    /// The band between radius - width/2 and radius + width/2.
    static Shape ring(Vec2 centre, float radius, float width);
    /// A part of a ring from angle `from` to `to` (degrees, counter-clockwise from +x), round ends.
    static Shape arc(Vec2 centre, float radius, float width, float from, float to);
    /// A segment from a to b, thickened to `radius` with round ends.
    static Shape capsule(Vec2 a, Vec2 b, float radius);
    /// An axis-aligned box with corners rounded to `rounding`.
    static Shape box(Vec2 centre, Vec2 halfSize, float rounding = 0.0f);
    /// Any simple polygon (convex or not), points in order.
    static Shape polygon(std::vector<Vec2> points);
    /// An ellipse (approximate distance, exact edge).
    static Shape ellipse(Vec2 centre, Vec2 radii);

    Shape rotated(float degrees, Vec2 pivot = {}) const;
    Shape unite(const Shape& other) const;
    Shape minus(const Shape& other) const;
    Shape intersect(const Shape& other) const;
};

/// A canvas of width x height pixels whose shape space has its origin at `originPx` (from the
/// bottom left) with `pxPerUnit` pixels per unit, y up. Layers composite in order; coverage of
/// an edge pixel comes from the distance, so edges are smooth at any size.
class SdfPainter {
  public:
    SdfPainter(int width, int height, Vec2 originPx, float pxPerUnit);
    /// A square canvas whose shape space [-1, 1] x [-1, 1] fills the bitmap.
    static SdfPainter square(int size);

    void fill(const Shape& shape, Color color);
    /// Clears what the shape covers (holes).
    void erase(const Shape& shape);
    /// The pixels; fully transparent ones take `bleed` so that filtering never darkens edges.
    Bitmap finish(Color bleed = Color::white()) const;

  private:
    template <class F>
    void paint(const Shape& shape, F&& blend);

    int width_;
    int height_;
    Vec2 origin_;
    float scale_;
    std::vector<float> premul_;  // premultiplied RGBA
};

}  // namespace engine
