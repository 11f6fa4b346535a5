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

namespace engine {

class Object;

/// Root of a user interface.
class Canvas : public Component {
public:
    Vec2 referenceResolution{1080, 1920};
    int sortingOrder = 0;
};

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
};

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};

    Vec2 anchoredPosition() const;
    void setAnchoredPosition(Vec2 p);
    /// This rectangle in canvas units (through the parents' rectangles up to the canvas).
    Rect rect() const;
    /// Places the rectangle: anchors, pivot, anchored position and size in one call.
    void set(Vec2 anchorMinLocal, Vec2 anchorMaxLocal, Vec2 position, Vec2 size, Vec2 pivotLocal = {0.5f, 0.5f});
};

enum class TextAlign { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

/// A text label.
class Text : public Component {
public:
    std::string text;
    Color color = Color::white();
    int fontSize = 64;
    TextAlign alignment = TextAlign::MiddleCenter;
    bool bold = false;
};

/// A filled shape ("panel", "button", "star", "crown", ...: drawn in code), tinted by `color`.
class Image : public Component {
public:
    std::string sprite = "panel";
    Color color = Color::white();
};

/// A coloured outline around the image or text on the same object.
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

private:
    std::vector<std::function<void()>> listeners_;
    double lastPress_ = -1.0;
};

/// Lays out the children of its object in a grid of fixed cells, left to right, top to bottom.
class GridLayoutGroup : public Component {
public:
    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    /// Columns per row (0: as many as fit in the rectangle's width).
    int columns = 0;
    float paddingLeft = 0, paddingTop = 0;
};

/// A drag-scrolled view of its content object, clipped to its own rectangle. Drag begin and end
/// reach every component on the scroll view's object (onBeginDrag / onEndDrag).
class ScrollRect : public Component {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };
    Ref<Object> content;
    bool horizontal = true;
    bool vertical = false;
    MovementType movementType = MovementType::Elastic;
    bool inertia = true;
};

}  // namespace engine
