#pragma once
// Where a bullet is in play: the one rule of the bullet, the bots, the solver and the editor.

#include "engine/core/Math.h"

/// The field a bullet may cross, in viewport units of the main camera: a tenth of the view
/// beyond its left, right and top edges, and down to the miss line a tenth of the view above
/// its bottom edge (the shoot button's band counts as outside).
struct MissBounds {
    static constexpr float kLeft = -0.1f;
    static constexpr float kRight = 1.1f;
    static constexpr float kBottom = 0.1f;
    static constexpr float kTop = 1.1f;

    /// The corners of the field in viewport units.
    static constexpr engine::Vec2 lower() { return {kLeft, kBottom}; }
    static constexpr engine::Vec2 upper() { return {kRight, kTop}; }

    /// True for a viewport point past the field's bounds: the bullet there has missed.
    static constexpr bool outside(engine::Vec2 viewport) {
        return viewport.y > kTop || viewport.y < kBottom || viewport.x < kLeft ||
               viewport.x > kRight;
    }
};
