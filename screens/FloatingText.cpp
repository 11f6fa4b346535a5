/*
 * Animates a label from the position and opacity it had at the start, so both must be set before
 * then.
 */
#include "screens/FloatingText.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

void FloatingText::onStart() {
    text_ = object().get<engine::Text>();
    rect_ = object().get<engine::RectTransform>();
    if (rect_) startY_ = rect_->anchoredPosition().y;
    if (text_) startAlpha_ = text_->color.a;
}

void FloatingText::onUpdate() {
    age_ += time().deltaTime();
    const float f = lifetime > 0.0f ? std::clamp(age_ / lifetime, 0.0f, 1.0f) : 1.0f;
    if (rect_) {
        const engine::Vec2 p = rect_->anchoredPosition();
        // The rise eases out: at half the lifetime it has covered 0.75 of the way, 112.5 of 150
        // units.
        rect_->setAnchoredPosition({p.x, startY_ + rise * (1.0f - (1.0f - f) * (1.0f - f))});
    }
    // Opacity stays full until f is 0.5; at 0.75 it is half.
    if (text_) text_->color.a = startAlpha_ * std::min(1.0f, 2.0f * (1.0f - f));
    if (f >= 1.0f) scene().destroy(object());
}
