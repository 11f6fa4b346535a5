#pragma once
// A sprite drawn at its object's transform: one of the shapes the engine draws in code.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/SpriteNames.h"

namespace engine {

/// The sprite is named by `sprite` (a name in the runtime's SpriteBook, checked when the scene
/// is built); `size` is its extent in world units at scale 1, centred on the
/// object unless `pivot` moves it (0..1 across the sprite, 0.5 centre). Higher sorting orders
/// draw on top; equal orders draw in creation order. The sprite fills `size` times the
/// object's world scale, turned by its world z angle, at its world position.
///
/// "hand" and "arrow" are square sprites drawn from their centre up to the top edge: give them
/// a square size of twice their length and the centre pivot, and they turn about the hub.
class SpriteRenderer : public Component {
  public:
    std::string sprite;
    Color color = Color::white();
    int sortingOrder = 0;
    Vec2 size{1, 1};
    Vec2 pivot{0.5f, 0.5f};

  protected:
    void onBuilt() override { SpriteNames::check(*this, sprite); }
};

}  // namespace engine
