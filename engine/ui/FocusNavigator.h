#pragma once
// Keyboard play of a screen: a visible focus that arrows and Tab move over the buttons, and
// Enter or space to press the focused one.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Rect.h"

namespace engine {

class Button;
class Image;
class Object;
class Scene;

/// On a canvas. A button can take the focus while a press at its centre would reach it: shown,
/// pressable, not covered, not scrolled out of its view. The arrow keys move the focus to the
/// nearest such button in their direction (within 45 degrees of it); Tab to the next in reading
/// order (Shift+Tab: the one before); Enter, and space unless `spaceKeyButton` can be pressed
/// (space is then that button's key), press the focused button through the same press as a
/// pointer's.
///
/// A focus that can no longer be taken (its panel closed, its page turned) passes to the first
/// of `defaults` that can take it, else to the button nearest to where it was; so an end panel's
/// main action, listed first, is what Enter presses when the panel appears. A focused button
/// that is still shown but covered (by the panel it opened) takes the focus back as soon as it
/// can be reached again (the panel closed), panels within panels in turn; a focus scrolled
/// out of its view passes to a button of the same view. An arrow with no button ahead in the
/// view that holds the focus moves on to the nearest button beyond the view's edge, when the
/// view can bring it into sight (ScrollRect::reveal: a paged grid turns its page), and the focus
/// lands there once it is in sight.
///
/// The focus shows (a frame of `ringSprite` around the button, drawn above the canvas) from the
/// first navigation key on, until the pointer is used (a tap or a click hides it; the next
/// navigation key shows it again where it was); whether it shows belongs to the run, so a player
/// on the keyboard sees it on the next screen at once (on an end panel's main action). Enter
/// presses the focused or default button whether it shows or not.
class FocusNavigator : public Component {
  public:
    std::vector<Ref<Button>> defaults;
    Ref<Button> spaceKeyButton;
    std::string ringSprite = "focus";
    Color ringColor = Color::hex(0xFFD23F);
    /// Canvas units between a button's edge and the ring.
    float ringMargin = 14.0f;
    /// Real seconds a button coming into sight has to arrive before the focus gives up on it.
    static constexpr double kArrivalSeconds = 1.0;

    /// The button with the focus, or nullptr.
    Button* focused() const { return focused_.get(); }
    /// True from a navigation key until the pointer is used.
    bool focusShown() const;
    /// The pointer was used: the ring goes until the next navigation key. The focus stays.
    void hideFocus();
    /// Hides the focus of every navigator of the scene (UiSystem, at each use of the pointer).
    static void pointerUsed(Scene& scene);
    /// The buttons that can take the focus now, in reading order (top to bottom, then left to
    /// right), with their rectangles in canvas units.
    struct Candidate {
        Button* button;
        Rect rect;
    };
    std::vector<Candidate> candidates() const;

  protected:
    void onStart() override;
    void onUpdate() override;

  private:
    /// The focus if it can still be taken, else the fallback; nullptr when nothing can.
    const Candidate* settle(const std::vector<Candidate>& all);
    void move(const std::vector<Candidate>& all, Vec2 direction);
    /// Past the edge of the scroll view that holds `from`: the nearest pressable button of that
    /// view out of sight in `direction`, brought into sight by the view. False when there is none.
    bool moveBeyond(const Candidate& from, Vec2 direction);
    /// The button of `among` nearest ahead of `from` in `direction` (within 45 degrees of it).
    static const Candidate* ahead(const std::vector<Candidate>& among, const Candidate& from,
                                  Vec2 direction);
    void placeRing(const Candidate* at);

    Ref<Button> focused_;
    /// Focused buttons covered since, the latest last.
    std::vector<Ref<Button>> covered_;
    /// The button the focus goes to once it is in sight (a page turning in), until this real time.
    Ref<Button> arriving_;
    double arrivingUntil_ = 0.0;
    Vec2 lastCentre_;
    bool hasCentre_ = false;
    /// The run's: whether the focus shows.
    struct Shown {
        bool on = false;
    };
    void setShown(bool on);
    /// Found once: the frame's early way out reads it.
    Shown& shownState() const;
    mutable Shown* shown_ = nullptr;
    Ref<Image> ring_;
};

}  // namespace engine
