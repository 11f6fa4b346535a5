#include "engine/ui/Screen.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"

namespace engine {

Screen& Screen::of(Runtime& runtime) { return runtime.service<Screen>(); }

Rect Screen::safeArea(Vec2 size) const {
    const Rect whole{0, 0, size.x, size.y};
    if (pixels_.x <= 0 || pixels_.y <= 0 || size.x <= 0 || size.y <= 0) return whole;
    // The canvas stands centred at the scale that fits it; the bars around it are not its own.
    const float scale = std::min(pixels_.x / size.x, pixels_.y / size.y);
    const float barX = (pixels_.x - size.x * scale) * 0.5f;
    const float barY = (pixels_.y - size.y * scale) * 0.5f;
    auto units = [scale](float inset, float bar) { return std::max(0.0f, inset - bar) / scale; };
    const float left = units(insets_.left, barX), right = units(insets_.right, barX);
    const float top = units(insets_.top, barY), bottom = units(insets_.bottom, barY);
    return {left, bottom, std::max(0.0f, size.x - left - right),
            std::max(0.0f, size.y - top - bottom)};
}

Vec2 Screen::canvasSize(Vec2 reference, Vec2 pixels) {
    if (pixels.x <= 0 || pixels.y <= 0 || reference.x <= 0 || reference.y <= 0) return reference;
    // Within 2% of the reference shape the view fills the output whole (ViewMapping).
    const float shape = (pixels.x / pixels.y) / (reference.x / reference.y);
    if (shape >= 0.98f) return reference;
    return {reference.x,
            std::max(reference.y, reference.x * std::min(pixels.y / pixels.x, kTallest))};
}

}  // namespace engine
