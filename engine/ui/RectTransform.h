#pragma once
// The placement of a user-interface object.
//
// A RectTransform's anchored position is its object's local position (x, y); its rectangle
// follows from the parent's rectangle, its anchors, pivot and size delta, moved by its offset.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

class Object;

class RectTransform : public Component {
  public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};
    /// Canvas units the rectangle (and its children with it) is moved by after its placement:
    /// an animation (a shake) moves an object here without fighting the layout that places it.
    Vec2 offset{0, 0};

    Vec2 anchoredPosition() const;
    void setAnchoredPosition(Vec2 p);
    /// This rectangle in canvas units (through the parents' rectangles up to the canvas; the
    /// canvas object's own rectangle is the whole canvas).
    Rect rect() const;
    /// This rectangle inside a given parent rectangle.
    Rect rectIn(const Rect& parentRect) const;
    /// Places the rectangle: anchors, pivot, anchored position and size in one call.
    void set(Vec2 anchorMinLocal, Vec2 anchorMaxLocal, Vec2 position, Vec2 size,
             Vec2 pivotLocal = {0.5f, 0.5f});
};

/// The nearest rectangle above an object: an ancestor's RectTransform, else its canvas (the
/// reference resolution when there is neither).
Rect parentRectOf(const Object& object);

}  // namespace engine
