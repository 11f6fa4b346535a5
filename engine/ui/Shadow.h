#pragma once
// A soft shadow of the user interface.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

/// A soft shadow under the image on the same object: its sprite in `color`, moved by `distance`
/// (canvas units, y up), drawn once as it is and once grown by `softness` at half the alpha, so
/// its edge fades. While a button on the object looks pressed, the button sinks onto its
/// shadow: the image and its children move down by two thirds of the distance and the shadow
/// comes up to a third of it.
class Shadow : public Component {
  public:
    Color color = Color::hex(0x000000, 0.3f);
    Vec2 distance{0, -8};
    float softness = 4;
};

}  // namespace engine
