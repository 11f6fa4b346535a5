#pragma once
// A grid layout of user-interface objects.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

/// Lays out the children of its object in a grid of fixed cells, left to right, top to bottom.
/// Active children with a RectTransform take part; each gets the cell size and is anchored to
/// the parent's top left. The layout is applied at start, every frame, and before the UI is
/// drawn or hit-tested, so children added at any time find their place.
class GridLayoutGroup : public Component {
  public:
    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    /// Columns per row (0: as many as fit in the rectangle's width).
    int columns = 0;
    float paddingLeft = 0, paddingTop = 0;

    /// Places the children now.
    void apply();
    /// The number of columns used for the rectangle's current width.
    int columnCount() const;

  protected:
    void onStart() override { apply(); }
    void onUpdate() override { apply(); }
};

}  // namespace engine
