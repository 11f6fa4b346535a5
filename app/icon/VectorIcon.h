#pragma once
// A picture of a few filled shapes that paints itself as a bitmap and writes itself as SVG.

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/SdfPainter.h"

namespace icon {

/// Shapes in the square [-1, 1] x [-1, 1] (y up), filled one over the other in the order they
/// are added. Bitmaps come from the engine's SDF painter and the SVG names the same shapes, so
/// every size of the icon shows one picture.
class VectorIcon {
  public:
    void circle(engine::Vec2 centre, float radius, engine::Color color);
    /// The band between radius - width/2 and radius + width/2.
    void ring(engine::Vec2 centre, float radius, float width, engine::Color color);
    /// A segment from a to b, thickened to `radius` with round ends.
    void capsule(engine::Vec2 a, engine::Vec2 b, float radius, engine::Color color);
    /// An axis-aligned box with corners rounded to `rounding`.
    void box(engine::Vec2 centre, engine::Vec2 halfSize, float rounding, engine::Color color);
    /// A simple polygon, points in order.
    void polygon(std::vector<engine::Vec2> points, engine::Color color);

    /// The picture at size x size pixels; what no shape covers is transparent.
    engine::Bitmap paint(int size) const;
    /// A standalone SVG document of the picture, `size` its nominal width and height.
    std::string svg(int size) const;

  private:
    enum class Kind { Circle, Ring, Capsule, Box, Polygon };
    struct Layer {
        Kind kind;
        std::vector<engine::Vec2> points;  // centre, segment ends, or polygon corners
        float radius = 0.0f;               // radius; box: rounding
        float width = 0.0f;                // ring width
        engine::Vec2 halfSize;             // box
        engine::Color color;
    };

    static engine::Shape shapeOf(const Layer& layer);
    static std::string elementOf(const Layer& layer);

    std::vector<Layer> layers_;
};

}  // namespace icon
