#include "engine/ui/Screen.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"

namespace engine {

Screen& Screen::of(Runtime& runtime) { return runtime.service<Screen>(); }

Vec2 Screen::canvasSize(Vec2 reference, Vec2 pixels) {
    if (pixels.x <= 0 || pixels.y <= 0 || reference.x <= 0 || reference.y <= 0) return reference;
    // Within 2% of the reference shape the view fills the output whole (ViewMapping).
    const float shape = (pixels.x / pixels.y) / (reference.x / reference.y);
    if (shape >= 0.98f) return reference;
    return {reference.x,
            std::max(reference.y, reference.x * std::min(pixels.y / pixels.x, kTallest))};
}

}  // namespace engine
