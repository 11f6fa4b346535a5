#pragma once
// The root of a user interface.
//
// UI objects live under an object carrying a Canvas. Sizes and positions are in canvas units of
// the reference resolution (portrait 1080 x 1920, origin at the bottom left, y up), scaled to
// the window by the drawing backend. On a taller screen the canvas is as wide and taller
// (Screen), so the rectangle of its object, and all that is anchored in it, fills the screen.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

/// Root of a user interface.
class Canvas : public Component {
  public:
    Vec2 referenceResolution{1080, 1920};
    int sortingOrder = 0;

    /// The canvas's extent in its units on the run's screen: the reference resolution, or as
    /// wide and taller on a tall screen.
    Vec2 size() const;
    /// The rectangle its contents are anchored in: the whole canvas but the screen's insets
    /// (Screen::safeArea).
    Rect layoutRect() const;
};

}  // namespace engine
