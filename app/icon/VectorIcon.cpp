/*
 * Keeps a picture as an ordered list of layers and turns that list into either pixels or SVG text.
 * The drawing calls just append; painting and SVG output later walk the list from first to last,
 * so a later layer covers an earlier one in both. Two matching switches translate a layer, one
 * into a painter shape, the other into an element string, and a kind without its own case comes
 * out of both as a polygon. Coordinates stay y-up in the list and are flipped as the SVG text is
 * written.
 */
#include "VectorIcon.h"

#include <cmath>
#include <cstdio>

namespace icon {

using engine::Color;
using engine::Shape;
using engine::Vec2;

namespace {

// A coordinate or length of the unit square, to a ten-thousandth, without trailing zeros.
std::string number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", static_cast<double>(v));
    std::string s = buf;
    while (s.back() == '0') s.pop_back();
    // The four decimals guarantee a point that stops the loop above, so zeros of the whole part
    // survive: "10.0000" becomes "10." and then "10", "0.3000" becomes "0.3".
    if (s.back() == '.') s.pop_back();
    // A tiny negative value, or a zero negated for the y flip, prints as "-0.0000" and arrives
    // here as "-0".
    return s == "-0" ? "0" : s;
}

// SVG's y grows downwards, the icon's upwards.
std::string xy(Vec2 p, const char* x, const char* y) {
    return std::string(x) + "=\"" + number(p.x) + "\" " + y + "=\"" + number(-p.y) + "\"";
}

int channel(float v) {
    // Clamping first keeps the result in 0..255, so it fits the two hex digits it is printed with;
    // 0.8 gives 204, which is cc.
    return static_cast<int>(std::lround(engine::clampf(v, 0.0f, 1.0f) * 255.0f));
}

// fill="#rrggbb" (or stroke=...), with an opacity when the colour is not opaque.
std::string colorAttribute(Color c, const char* attribute) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s=\"#%02x%02x%02x\"", attribute, channel(c.r), channel(c.g),
                  channel(c.b));
    std::string s = buf;
    if (c.a < 1.0f) s += std::string(" ") + attribute + "-opacity=\"" + number(c.a) + "\"";
    return s;
}

}  // namespace

void VectorIcon::circle(Vec2 centre, float radius, Color color) {
    layers_.push_back({Kind::Circle, {centre}, radius, 0.0f, {}, color});
}

void VectorIcon::ring(Vec2 centre, float radius, float width, Color color) {
    layers_.push_back({Kind::Ring, {centre}, radius, width, {}, color});
}

void VectorIcon::capsule(Vec2 a, Vec2 b, float radius, Color color) {
    layers_.push_back({Kind::Capsule, {a, b}, radius, 0.0f, {}, color});
}

void VectorIcon::box(Vec2 centre, Vec2 halfSize, float rounding, Color color) {
    // The rounding travels in the radius field, where both translations read it back.
    layers_.push_back({Kind::Box, {centre}, rounding, 0.0f, halfSize, color});
}

void VectorIcon::polygon(std::vector<Vec2> points, Color color) {
    layers_.push_back({Kind::Polygon, std::move(points), 0.0f, 0.0f, {}, color});
}

Shape VectorIcon::shapeOf(const Layer& l) {
    switch (l.kind) {
        case Kind::Circle:
            return Shape::circle(l.points[0], l.radius);
        case Kind::Ring:
            return Shape::ring(l.points[0], l.radius, l.width);
        case Kind::Capsule:
            return Shape::capsule(l.points[0], l.points[1], l.radius);
        case Kind::Box:
            return Shape::box(l.points[0], l.halfSize, l.radius);
        case Kind::Polygon:
            break;
    }
    return Shape::polygon(l.points);
}

std::string VectorIcon::elementOf(const Layer& l) {
    switch (l.kind) {
        case Kind::Circle:
            return "<circle " + xy(l.points[0], "cx", "cy") + " r=\"" + number(l.radius) + "\" " +
                   colorAttribute(l.color, "fill") + "/>";
        case Kind::Ring:
            // A stroke is centred on its path, so an unfilled circle with this stroke width covers
            // radius - width/2 to radius + width/2.
            return "<circle " + xy(l.points[0], "cx", "cy") + " r=\"" + number(l.radius) +
                   "\" fill=\"none\" " + colorAttribute(l.color, "stroke") + " stroke-width=\"" +
                   number(l.width) + "\"/>";
        case Kind::Capsule:
            // The stroke spreads half its width to either side, hence twice the radius: a capsule
            // of radius 0.03 gets width 0.06, and the round caps reach 0.03 past the ends.
            return "<line " + xy(l.points[0], "x1", "y1") + " " + xy(l.points[1], "x2", "y2") +
                   " " + colorAttribute(l.color, "stroke") + " stroke-width=\"" +
                   number(2.0f * l.radius) + "\" stroke-linecap=\"round\"/>";
        case Kind::Box: {
            // SVG places a rect by its top left corner. With y up the top is centre plus half
            // height, and the flip in xy comes afterwards: centre 0 and half size 0.94 give x and
            // y of -0.94.
            Vec2 topLeft{l.points[0].x - l.halfSize.x, l.points[0].y + l.halfSize.y};
            return "<rect " + xy(topLeft, "x", "y") + " width=\"" + number(2.0f * l.halfSize.x) +
                   "\" height=\"" + number(2.0f * l.halfSize.y) + "\" rx=\"" + number(l.radius) +
                   "\" " + colorAttribute(l.color, "fill") + "/>";
        }
        case Kind::Polygon:
            break;
    }
    std::string points;
    for (Vec2 p : l.points)
        points += (points.empty() ? "" : " ") + number(p.x) + "," + number(-p.y);
    return "<polygon points=\"" + points + "\" " + colorAttribute(l.color, "fill") + "/>";
}

engine::Bitmap VectorIcon::paint(int size) const {
    engine::SdfPainter painter = engine::SdfPainter::square(size);
    for (const Layer& layer : layers_) painter.fill(shapeOf(layer), layer.color);
    return painter.finish();
}

std::string VectorIcon::svg(int size) const {
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // The viewBox spans the square from -1 to 1, so layer coordinates go out unscaled and the size
    // changes just the nominal width and height.
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(size) +
         "\" height=\"" + std::to_string(size) + "\" viewBox=\"-1 -1 2 2\">\n";
    for (const Layer& layer : layers_) s += "  " + elementOf(layer) + "\n";
    s += "</svg>\n";
    return s;
}

}  // namespace icon
