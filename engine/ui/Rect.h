#pragma once
// An axis-aligned rectangle of the user interface.

#include "engine/core/Math.h"

namespace engine {

/// A rectangle: canvas units with y up (x, y its lower left) unless stated otherwise.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    /// The overlap of both rectangles (zero size when they do not overlap).
    Rect intersect(const Rect& o) const;
};

}  // namespace engine
