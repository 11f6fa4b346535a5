#pragma once
// A fading trail behind the bullet.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class SpriteRenderer;
}

/// On the bullet: `length` copies of its sprite follow the places it had in the frames before,
/// each smaller and fainter than the one before it. They only draw: no collider, no effect on
/// the bullet's flight. A bullet that jumps (a wall's bounce) drags its trail along the path.
class BulletTrail : public engine::Component {
  public:
    int length = 8;
    /// Opacity of the first copy; the last fades to nothing.
    float opacity = 0.55f;
    engine::Color color = engine::Color::white();
    int sortingOrder = 19;

  protected:
    void onStart() override;
    void onUpdate() override;

  private:
    std::vector<engine::Ref<engine::SpriteRenderer>> copies_;
    std::vector<engine::Vec3> places_;
};
