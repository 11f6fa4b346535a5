#pragma once
// A drag-scrolled view of the user interface.

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Rect.h"

namespace engine {

class Object;
class RectTransform;

/// A drag-scrolled view of its content object, clipped to its own rectangle. Drag begin and end
/// reach every component on the scroll view's object (onBeginDrag / onEndDrag).
///
/// The content must carry a RectTransform. It is kept inside the view by `movementType`:
/// Elastic lets it be pulled past an edge with growing resistance and springs back over about
/// `elasticity` seconds; Clamped stops it at the edges. With `inertia` it glides on after a
/// drag, its speed falling to `decelerationRate` of itself each second. Time is real (unscaled).
class ScrollRect : public Component {
  public:
    enum class MovementType { Unrestricted, Elastic, Clamped };
    Ref<Object> content;
    /// The visible area (its RectTransform); the scroll view's own object when empty.
    Ref<Object> viewport;
    bool horizontal = true;
    bool vertical = false;
    MovementType movementType = MovementType::Elastic;
    bool inertia = true;
    float elasticity = 0.1f;
    float decelerationRate = 0.135f;
    /// Brings a descendant of the content into view (a paged grid turns to its page), for the
    /// keyboard's focus moving past the view's edge (FocusNavigator); without it the focus
    /// stops at the edge.
    std::function<void(Object& descendant)> reveal;

    /// Canvas units per second of the content's glide.
    Vec2 velocity() const { return velocity_; }
    void setVelocity(Vec2 v) { velocity_ = v; }
    /// Ends the glide and the spring-back of this frame.
    void stopMovement() { velocity_ = {}; }
    bool dragging() const { return dragging_; }
    /// The visible area in canvas units.
    Rect viewRect() const;

  protected:
    /// A view built without content (or with content that has no RectTransform) could never
    /// scroll: a programmer error.
    void onBuilt() override;
    void onBeginDrag(const PointerEvent& event) override;
    void onEndDrag(const PointerEvent& event) override;
    void onUpdate() override;

  private:
    friend class UiSystem;
    /// Moves the content for a pointer now at `pointer` (canvas units) during a drag.
    void dragTo(Vec2 pointer);
    /// How far the content must move to be back inside the view (on the scrolled axes).
    Vec2 boundsOffset() const;
    RectTransform* contentRect() const;

    Vec2 velocity_;
    Vec2 springVelocity_;
    Vec2 pointerStart_;
    Vec2 contentStart_;
    Vec2 previous_;
    bool dragging_ = false;
    bool hasPrevious_ = false;
};

}  // namespace engine
