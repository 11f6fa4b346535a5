#pragma once
// A filled shape of the user interface.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/SpriteNames.h"

namespace engine {

/// A filled shape (a name in the runtime's sprite book, "panel" unless set), tinted by `color`;
/// an empty sprite name fills the rectangle. An image catches the pointer (hiding what is
/// under it) unless `raycastTarget` is off.
class Image : public Component {
  public:
    std::string sprite = "panel";
    Color color = Color::white();
    bool raycastTarget = true;
    /// Draws the sprite square, centred in the rectangle, instead of stretching it.
    bool preserveAspect = false;

  protected:
    void onBuilt() override { SpriteNames::check(*this, sprite); }
};

}  // namespace engine
