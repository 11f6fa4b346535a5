/*
 * Arms a shake with a flag and a clock in `refuse`, moves the rectangle from `onUpdate`, and ends
 * on time or on disabling through `stop`, which sets the x offset to 0.
 */
#include "screens/RefusalShake.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Presentation.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "support/SoundManager.h"

void RefusalShake::refuse() {
    if (Brenvik::SoundManager* sound = Brenvik::SoundManager::Instance().get())
        sound->PlaySound(sound->button, true, 1.0f);
    // Under reduced motion the sound alone says no.
    if (engine::Presentation::of(runtime()).reducedMotion) return;
    shaking_ = true;
    age_ = 0.0f;
}

void RefusalShake::onUpdate() {
    if (!shaking_) return;
    auto* rect = object().get<engine::RectTransform>();
    age_ += time().unscaledDeltaTime();
    // A length of 0 or less ends here too, before the division by `seconds` below.
    if (!rect || age_ >= seconds) {
        stop();
        return;
    }
    // A sine of `swings` half waves, dying away linearly.
    const float f = age_ / seconds;
    const float pi = 3.14159265f;
    // With the defaults, at 0.045 s f is 0.125, the sine is at its peak of 1 and the offset is 28
    // * 0.875 = 24.5.
    rect->offset.x = amplitude * (1.0f - f) * std::sin(f * pi * static_cast<float>(swings));
}

void RefusalShake::onDisable() { stop(); }

void RefusalShake::stop() {
    shaking_ = false;
    if (auto* rect = object().get<engine::RectTransform>()) rect->offset.x = 0.0f;
}
