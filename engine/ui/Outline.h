#pragma once
// An outline effect of the user interface.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

/// A coloured outline around the image or text on the same object: four copies offset by
/// (+-x, +-y) of `effectDistance` (canvas units), drawn behind it in `effectColor`.
class Outline : public Component {
  public:
    Color effectColor = Color::black();
    Vec2 effectDistance{4, -4};
};

}  // namespace engine
