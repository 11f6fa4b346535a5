#pragma once
// The user-interface toolkit's components: rectangles, images, labels, buttons, groups.
//
// UI objects live under an object carrying a Canvas. Sizes and positions are in canvas units of
// the reference resolution (portrait 1080 x 1920, origin at the bottom left, y up), scaled to
// the window by the drawing backend. A RectTransform's anchored position is its object's local
// position (x, y); its rectangle follows from the parent's rectangle, its anchors, pivot and
// size delta.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SpriteNames.h"

namespace engine {

class Object;

/// Root of a user interface.
class Canvas : public Component {
  public:
    Vec2 referenceResolution{1080, 1920};
    int sortingOrder = 0;
};

/// A rectangle: canvas units with y up (x, y its lower left) unless stated otherwise.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    /// The overlap of both rectangles (zero size when they do not overlap).
    Rect intersect(const Rect& o) const;
};

class RectTransform : public Component {
  public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};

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

enum class TextAlign {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

/// A text label, drawn in DejaVu Sans; `fontSize` is in canvas units. Lines break at '\n' and,
/// when `wrap` is on, between words that would pass the rectangle's width. Labels do not catch
/// the pointer unless `raycastTarget` is set, so a label over a button never hides it.
class Text : public Component {
  public:
    std::string text;
    Color color = Color::white();
    int fontSize = 64;
    TextAlign alignment = TextAlign::MiddleCenter;
    bool bold = false;
    bool wrap = true;
    bool raycastTarget = false;
};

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

/// A coloured outline around the image or text on the same object: four copies offset by
/// (+-x, +-y) of `effectDistance` (canvas units), drawn behind it in `effectColor`.
class Outline : public Component {
  public:
    Color effectColor = Color::black();
    Vec2 effectDistance{4, -4};
};

/// Opacity and interactivity for a whole subtree.
class CanvasGroup : public Component {
  public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

/// A pressable control. Presses reach the listeners only while it is interactable and active
/// (and no canvas group above it turns interaction off).
class Button : public Component {
  public:
    bool interactable = true;

    void addListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    /// A press: runs the listeners in order. Returns false (and runs nothing) when not pressable.
    bool click();
    bool pressable() const;
    /// Real time of the last press, for the pressed look.
    double lastPressTime() const { return lastPress_; }
    /// True while the pointer is held down on it.
    bool held() const { return held_; }

    /// Seconds the pressed look lasts after a press.
    static constexpr double kPressedLookSeconds = 0.15;

  private:
    friend class UiSystem;
    std::vector<std::function<void()>> listeners_;
    double lastPress_ = -1.0;
    bool held_ = false;
};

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

    /// Canvas units per second of the content's glide.
    Vec2 velocity() const { return velocity_; }
    void setVelocity(Vec2 v) { velocity_ = v; }
    /// Ends the glide and the spring-back of this frame.
    void stopMovement() { velocity_ = {}; }
    bool dragging() const { return dragging_; }
    /// The visible area in canvas units.
    Rect viewRect() const;

  protected:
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
