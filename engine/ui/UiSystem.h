#pragma once
// The pointer's way into the user interface: presses, clicks and drags, live or scripted.

#include <deque>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/PressResult.h"

namespace engine {

class Button;
class Object;
class Scene;
class ScrollRect;

/// Mouse, touch and scripted gestures all come here, in canvas units of the 1080 x 1920
/// reference (origin bottom left, y up; taller on a tall screen, see Screen), during the
/// frame's input step. A press on the topmost
/// element that catches the pointer arms the button it belongs to (itself or an ancestor); the
/// button is clicked when the pointer is released over it again, if it is still pressable (else
/// its refusal listeners hear of it).
/// Moving more than `kDragThreshold` from the press inside a scroll view turns the press into
/// a drag of that view instead: its content follows the pointer and every component on the
/// view's object gets onBeginDrag, then onEndDrag at the release.
class UiSystem {
  public:
    static constexpr float kDragThreshold = 20.0f;

    void pointerDown(Scene& scene, Vec2 canvasPos);
    void pointerMove(Scene& scene, Vec2 canvasPos);
    void pointerUp(Scene& scene, Vec2 canvasPos);
    /// Forgets the pointer without a click (focus lost): a drag in progress ends.
    void cancel(Scene& scene);
    bool pointerHeld() const { return down_; }
    bool dragging() const { return static_cast<bool>(dragView_); }

    /// A press and release at once, through the same hit test as a real pointer.
    void click(Scene& scene, Vec2 canvasPos);

    /// Presses a button as a finger would: a tap at the centre of its rectangle, through the
    /// pointer's hit test, so a hidden, covered, off-screen or non-interactable button is not
    /// pressed and the result says why. The one way scripts, bots and tests press; it leaves a
    /// pointer held meanwhile alone. Runs the listeners at once when pressed, the refusal
    /// listeners when the press reached a button that is not interactable.
    static PressResult press(Scene& scene, Button& button);
    /// Presses a button bound to a key (space for shoot, Escape for back). A key is not a
    /// finger: what lies over the button does not stop it, but a hidden or non-interactable
    /// button is not pressed.
    static PressResult pressByKey(Button& button);

    /// Scripted gestures, played by `step` one pointer event per frame: a click is a press and,
    /// a frame later, the release; a drag is a press at `from`, `frames` moves along the line
    /// and a release at `to`.
    void queueClick(Vec2 canvasPos);
    void queueDrag(Vec2 from, Vec2 to, int frames);
    /// A drag that must start over this scroll view; false (and nothing queued, a warning
    /// logged) when `from` is not over it.
    bool dragScroll(Scene& scene, ScrollRect& view, Vec2 from, Vec2 to, int frames);
    /// True while queued events remain.
    bool busy() const { return !queue_.empty(); }
    /// Plays the next queued event; call once per frame from the input step.
    void step(Scene& scene);

    /// The object whose rectangle is hit at this position (topmost), or nullptr.
    static Object* hitTest(Scene& scene, Vec2 canvasPos);
    /// Centre of an object's rectangle in default reference units; false without a canvas.
    static bool centreOf(const Object& object, Vec2& out);

  private:
    enum class Kind { Down, Move, Up };
    struct Queued {
        Kind kind;
        Vec2 pos;
    };
    void beginDrag(Scene& scene, ScrollRect& view, Vec2 pos);
    void dispatchDrag(Object& target, bool begin, const PointerEvent& e);
    void releaseButton();

    std::deque<Queued> queue_;
    bool down_ = false;
    Vec2 pressPos_;
    Vec2 lastPos_;
    Ref<Button> pressed_;
    Ref<ScrollRect> candidate_;
    Ref<ScrollRect> dragView_;
};

}  // namespace engine
