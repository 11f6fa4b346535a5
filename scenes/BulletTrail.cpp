/*
 * Keeps a list of the bullet's recent positions, newest first, and sets copy i at entry i + 1, so
 * each copy lags one more frame.
 */
#include "scenes/BulletTrail.h"

#include <string>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/SpriteRenderer.h"

void BulletTrail::onStart() {
    const auto* own = object().get<engine::SpriteRenderer>();
    for (int i = 0; i < length; ++i) {
        engine::Object& copy = scene().create("Trail" + std::to_string(i + 1), &object());
        auto& sprite = copy.add<engine::SpriteRenderer>();
        if (own) {
            sprite.sprite = own->sprite;
            // With length 8 the sizes run from about 0.93 to 0.47 of the bullet's own, the
            // opacities from 0.55 to about 0.07.
            sprite.size = own->size * (1.0f - 0.6f * static_cast<float>(i + 1) /
                                                  static_cast<float>(length + 1));
        }
        sprite.color = color;
        sprite.color.a = opacity * (1.0f - static_cast<float>(i) / static_cast<float>(length));
        sprite.sortingOrder = sortingOrder;
        sprite.setEnabled(false);
        copies_.emplace_back(&sprite);
    }
}

void BulletTrail::onUpdate() {
    places_.insert(places_.begin(), object().position());
    // One entry more than there are copies, as entry 0 is the bullet's current place.
    if (places_.size() > copies_.size() + 1) places_.pop_back();
    for (size_t i = 0; i < copies_.size(); ++i) {
        engine::SpriteRenderer* sprite = copies_[i].get();
        if (!sprite) continue;
        const bool placed = i + 1 < places_.size();
        sprite->setEnabled(placed);
        if (placed) sprite->object().setPosition(places_[i + 1]);
    }
}
