/*
 * Turns shapes into pixels by evaluating a distance function at pixel centres. The factories and
 * combinators build a Shape from a closure and a bounding box, and combinators copy the closures
 * of their operands, so a result does not depend on the shapes it came from. The painter visits
 * just the pixels near that box, converts distance to coverage and blends into a float buffer of
 * premultiplied colour. Layers depend on call order: an erase affects what was painted before it,
 * not what follows. The conversion to straight 8-bit colour happens once at the end and leaves the
 * buffer unchanged.
 */
#include "engine/render/SdfPainter.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

Vec2 rotate(Vec2 p, float degrees) {
    float r = degrees * kPi / 180.0f;
    float c = std::cos(r), s = std::sin(r);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}

// Projects p onto the line through a and b, and clamps the position h to the segment so that
// points beyond an end measure to that end. A segment of zero length takes h = 0, so a capsule
// with a == b is a circle.
float segmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 pa = p - a, ba = b - a;
    float len2 = Vec2::dot(ba, ba);
    float h = len2 > 0.0f ? clampf(Vec2::dot(pa, ba) / len2, 0.0f, 1.0f) : 0.0f;
    return (pa - ba * h).length();
}

// Angle of v in degrees, in [0, 360).
float angleOf(Vec2 v) {
    // atan2 gives -180 to 180, so the lower half plane is shifted up by one turn: straight down is
    // -90 and becomes 270.
    float a = std::atan2(v.y, v.x) * 180.0f / kPi;
    return a < 0.0f ? a + 360.0f : a;
}

}  // namespace

Shape Shape::circle(Vec2 c, float r) {
    return {
        [c, r](Vec2 p) { return (p - c).length() - r; }, {c.x - r, c.y - r}, {c.x + r, c.y + r}};
}

Shape Shape::ring(Vec2 c, float r, float w) {
    float half = w * 0.5f;
    float outer = r + half;
    return {[c, r, half](Vec2 p) { return std::fabs((p - c).length() - r) - half; },
            {c.x - outer, c.y - outer},
            {c.x + outer, c.y + outer}};
}

Shape Shape::arc(Vec2 c, float r, float w, float from, float to) {
    float half = w * 0.5f;
    float outer = r + half;
    // Brings the sweep into [0, 360) whatever the signs: from 300 to 30 is -270, which becomes 90.
    // A difference of a whole turn becomes 0, so a closed circle has to be made with ring.
    float span = std::fmod(std::fmod(to - from, 360.0f) + 360.0f, 360.0f);
    Vec2 a = c + rotate({r, 0}, from);
    Vec2 b = c + rotate({r, 0}, from + span);
    return {[=](Vec2 p) {
                Vec2 d = p - c;
                // The angle past `from`. The added 720 keeps the argument of fmod from going
                // negative for a start angle of up to 720.
                float rel = std::fmod(angleOf(d) - from + 720.0f, 360.0f);
                if (rel <= span) return std::fabs(d.length() - r) - half;
                // Outside the sweep the nearest part is one of the two end points, which gives the
                // round caps.
                return std::min((p - a).length(), (p - b).length()) - half;
            },
            {c.x - outer, c.y - outer},
            {c.x + outer, c.y + outer}};
}

Shape Shape::capsule(Vec2 a, Vec2 b, float r) {
    return {[a, b, r](Vec2 p) { return segmentDistance(p, a, b) - r; },
            {std::min(a.x, b.x) - r, std::min(a.y, b.y) - r},
            {std::max(a.x, b.x) + r, std::max(a.y, b.y) + r}};
}

Shape Shape::box(Vec2 c, Vec2 half, float rounding) {
    // A radius larger than the shorter half side would turn the inner box inside out, so it is
    // capped there.
    float k = std::min(rounding, std::min(half.x, half.y));
    return {[c, half, k](Vec2 p) {
                // Measures against a box shrunk by k, then takes k off the result, which rounds
                // the corners. With half = {1, 1} and k = 0.25, the point (1, 1) has q = (0.25,
                // 0.25) and a distance of about 0.354 - 0.25 = 0.104, so the sharp corner lies
                // outside.
                Vec2 q{std::fabs(p.x - c.x) - half.x + k, std::fabs(p.y - c.y) - half.y + k};
                Vec2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
                return outside.length() + std::min(std::max(q.x, q.y), 0.0f) - k;
            },
            c - half, c + half};
}

Shape Shape::polygon(std::vector<Vec2> v) {
    // The bounds must be taken before the points are moved into the closure below.
    Vec2 lo = v.empty() ? Vec2{} : v[0], hi = lo;
    for (Vec2 p : v) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return {[v = std::move(v)](Vec2 p) {
                const size_t n = v.size();
                // Fewer than three points enclose nothing; the huge distance gives no coverage.
                if (n < 3) return 1e9f;
                float d = Vec2::dot(p - v[0], p - v[0]);
                float sign = 1.0f;
                for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
                    Vec2 e = v[j] - v[i];
                    Vec2 w = p - v[i];
                    // The offset from p to the nearest point of the edge from i to j. Neighbouring
                    // points must differ, because the squared edge length is the divisor.
                    Vec2 b = w - e * clampf(Vec2::dot(w, e) / Vec2::dot(e, e), 0.0f, 1.0f);
                    d = std::min(d, Vec2::dot(b, b));
                    // The sign flips each time a horizontal ray from p crosses an edge, so an odd
                    // number of crossings means inside and the winding direction of the points
                    // does not matter. The half-open test on y keeps a vertex shared by two edges
                    // from counting twice.
                    bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
                    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
                }
                return sign * std::sqrt(d);
            },
            lo, hi};
}

Shape Shape::ellipse(Vec2 c, Vec2 r) {
    return {[c, r](Vec2 p) {
                Vec2 d = p - c;
                float k0 = Vec2{d.x / r.x, d.y / r.y}.length();
                float k1 = Vec2{d.x / (r.x * r.x), d.y / (r.y * r.y)}.length();
                // Zero on the edge, where k0 is 1. With r = {2, 1}, the point (3, 0) has k0 = 1.5
                // and k1 = 0.75, giving 1.5 * 0.5 / 0.75 = 1. At the centre k1 is 0, so the
                // smaller radius stands in. Both radii must be non-zero.
                return k1 > 0.0f ? k0 * (k0 - 1.0f) / k1 : -std::min(r.x, r.y);
            },
            c - r, c + r};
}

// Turns the sample point backwards and asks the original distance function. The new box encloses
// the four turned corners, so it can be looser than the shape: a box of [-1, 1] turned by 45
// degrees reaches about 1.41 on each axis.
Shape Shape::rotated(float degrees, Vec2 pivot) const {
    Vec2 corners[4] = {min, {max.x, min.y}, max, {min.x, max.y}};
    Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (Vec2 c : corners) {
        Vec2 r = rotate(c - pivot, degrees) + pivot;
        lo = {std::min(lo.x, r.x), std::min(lo.y, r.y)};
        hi = {std::max(hi.x, r.x), std::max(hi.y, r.y)};
    }
    auto f = distance;
    return {[f, degrees, pivot](Vec2 p) { return f(rotate(p - pivot, -degrees) + pivot); }, lo, hi};
}

Shape Shape::unite(const Shape& o) const {
    auto a = distance, b = o.distance;
    return {[a, b](Vec2 p) { return std::min(a(p), b(p)); },
            {std::min(min.x, o.min.x), std::min(min.y, o.min.y)},
            {std::max(max.x, o.max.x), std::max(max.y, o.max.y)}};
}

Shape Shape::minus(const Shape& o) const {
    auto a = distance, b = o.distance;
    // Negating b swaps its inside and outside. Cutting can't enlarge a shape, so the box of the
    // first operand still holds.
    return {[a, b](Vec2 p) { return std::max(a(p), -b(p)); }, min, max};
}

Shape Shape::intersect(const Shape& o) const {
    auto a = distance, b = o.distance;
    return {[a, b](Vec2 p) { return std::max(a(p), b(p)); },
            {std::max(min.x, o.min.x), std::max(min.y, o.min.y)},
            {std::min(max.x, o.max.x), std::min(max.y, o.max.y)}};
}

// The buffer size uses the clamped members, which works because width_ and height_ are declared
// before premul_. The zeros make the canvas start fully transparent.
SdfPainter::SdfPainter(int width, int height, Vec2 originPx, float pxPerUnit)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      origin_(originPx),
      scale_(pxPerUnit),
      premul_(static_cast<size_t>(width_) * height_ * 4, 0.0f) {}

SdfPainter SdfPainter::square(int size) {
    float half = static_cast<float>(std::max(size, 1)) * 0.5f;
    return SdfPainter(size, size, {half, half}, half);
}

// The clamped ranges are empty for a shape wholly off the canvas, so no row outside the buffer is
// addressed.
template <class F>
void SdfPainter::paint(const Shape& shape, F&& blend) {
    // Only the pixels of the shape's box (and one pixel around it) can be touched.
    int x0 = std::max(0, static_cast<int>(std::floor(origin_.x + shape.min.x * scale_)) - 1);
    int x1 =
        std::min(width_ - 1, static_cast<int>(std::ceil(origin_.x + shape.max.x * scale_)) + 1);
    int y0 = std::max(0, static_cast<int>(std::floor(origin_.y + shape.min.y * scale_)) - 1);
    int y1 =
        std::min(height_ - 1, static_cast<int>(std::ceil(origin_.y + shape.max.y * scale_)) + 1);
    for (int y = y0; y <= y1; ++y) {
        float sy = (static_cast<float>(y) + 0.5f - origin_.y) / scale_;
        // Shape space has y up while rows are stored top first, so y = 0 is the last row.
        float* row = &premul_[static_cast<size_t>(height_ - 1 - y) * width_ * 4];
        for (int x = x0; x <= x1; ++x) {
            float sx = (static_cast<float>(x) + 0.5f - origin_.x) / scale_;
            float d = shape.distance({sx, sy}) * scale_;  // in pixels
            // A one pixel wide ramp centred on the edge: half a pixel inside gives 1, on the edge
            // 0.5, half a pixel outside 0.
            float coverage = clampf(0.5f - d, 0.0f, 1.0f);
            if (coverage > 0.0f) blend(row + x * 4, coverage);
        }
    }
}

// Source-over blending in premultiplied form. Opaque white at coverage 0.5 on an empty pixel
// stores 0.5 in all four channels, which finish turns into colour 255 with alpha 128.
void SdfPainter::fill(const Shape& shape, Color c) {
    paint(shape, [&c](float* px, float coverage) {
        float a = c.a * coverage;
        px[0] = c.r * a + px[0] * (1.0f - a);
        px[1] = c.g * a + px[1] * (1.0f - a);
        px[2] = c.b * a + px[2] * (1.0f - a);
        px[3] = a + px[3] * (1.0f - a);
    });
}

void SdfPainter::erase(const Shape& shape) {
    paint(shape, [](float* px, float coverage) {
        // Colour shrinks together with alpha, so the colour recovered by the division in finish
        // stays the same.
        for (int i = 0; i < 4; ++i) px[i] *= 1.0f - coverage;
    });
}

Bitmap SdfPainter::finish(Color bleed) const {
    Bitmap out;
    out.width = width_;
    out.height = height_;
    out.rgba.resize(premul_.size());
    auto byte = [](float v) {
        return static_cast<uint8_t>(std::lround(clampf(v, 0.0f, 1.0f) * 255.0f));
    };
    for (size_t i = 0; i < premul_.size(); i += 4) {
        float a = premul_[i + 3];
        // Such an alpha would round to 0 anyway (255 / 512 is about 0.498), and this branch also
        // avoids dividing by zero.
        if (a <= 1.0f / 512.0f) {
            out.rgba[i] = byte(bleed.r);
            out.rgba[i + 1] = byte(bleed.g);
            out.rgba[i + 2] = byte(bleed.b);
            out.rgba[i + 3] = 0;
        } else {
            out.rgba[i] = byte(premul_[i] / a);
            out.rgba[i + 1] = byte(premul_[i + 1] / a);
            out.rgba[i + 2] = byte(premul_[i + 2] / a);
            out.rgba[i + 3] = byte(a);
        }
    }
    return out;
}

}  // namespace engine
