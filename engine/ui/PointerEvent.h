#pragma once
// What a pointer (mouse or touch) did, as handed to drag begin and end steps.

#include "engine/core/Math.h"

namespace engine {

/// Positions and delta in canvas units (reference 1080 x 1920, origin bottom left, y up).
struct PointerEvent {
    Vec2 position;
    /// Movement since the previous pointer event.
    Vec2 delta;
    /// Where the pointer went down.
    Vec2 pressPosition;
};

}  // namespace engine
