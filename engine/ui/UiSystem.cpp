/*
 * Turns pointer events into button clicks and scroll drags, one pointer at a time. pointerDown()
 * notes both the button and the scroll view under the press; pointerMove() lets the view win once
 * the pointer has gone far enough, and pointerUp() clicks the button if no drag took over. step()
 * feeds queued events through the same three methods, one per call. press() and pressByKey() go
 * around this pointer state and click a given button directly, press() after checking that a
 * pointer could reach it.
 */
#include "engine/ui/UiSystem.h"

#include <string>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiTree.h"

namespace engine {

namespace {

template <class T>
T* inAncestors(Object* o) {
    // The canvas object itself is still searched; nothing above it is.
    for (; o; o = o->parent()) {
        if (auto* t = o->get<T>()) return t;
        if (o->get<Canvas>()) break;
    }
    return nullptr;
}

bool isAncestorOf(const Object* a, const Object& o) {
    // Starts at the object itself, so an object counts as its own ancestor.
    for (const Object* p = &o; p; p = p->parent())
        if (p == a) return true;
    return false;
}

// What lies over `button` where `hit` caught the pointer: the part of the tree that holds the
// hit and not the button (a panel opened over it), and the hit object inside it.
std::string coverName(const Object& hit, const Object& button) {
    // With LevelButton inside levelScrollView, beside the branch that holds the button, the climb
    // stops at levelScrollView, whose parent is above both, giving "levelScrollView
    // (LevelButton)".
    const Object* cover = &hit;
    while (cover->parent() && !isAncestorOf(cover->parent(), button)) cover = cover->parent();
    if (cover == &hit) return hit.name();
    return cover->name() + " (" + hit.name() + ")";
}

}  // namespace

Object* UiSystem::hitTest(Scene& scene, Vec2 pos) {
    UiTree tree(scene);
    const UiTree::Node* n = tree.hitTest(pos);
    return n ? n->object : nullptr;
}

bool UiSystem::centreOf(const Object& object, Vec2& out) {
    auto* rt = object.get<RectTransform>();
    Canvas* canvas = object.getInParent<Canvas>();
    if (!canvas) return false;
    const Vec2 size = canvas->size();
    const Rect r = rt ? rt->rect() : Rect{0, 0, size.x, size.y};
    out = UiTree::fromCanvas(*canvas, r.center());
    return true;
}

void UiSystem::pointerDown(Scene& scene, Vec2 pos) {
    // A press while one is held (a lost release, a second source) ends the first without a
    // click: a missed release must never press a button.
    if (down_) {
        // There is no real release point, so the drag ends at the last known position with no
        // movement.
        if (ScrollRect* view = dragView_.get())
            dispatchDrag(view->object(), false, {lastPos_, {}, pressPos_});
        dragView_.reset();
        releaseButton();
        candidate_.reset();
    }
    down_ = true;
    pressPos_ = lastPos_ = pos;
    FocusNavigator::pointerUsed(scene);
    Object* hit = hitTest(scene, pos);
    Button* b = inAncestors<Button>(hit);
    // A press on a button inside a scroll view sets both pressed_ and candidate_; the later
    // movement decides between them.
    pressed_ = b;
    if (b) b->held_ = true;
    ScrollRect* s = inAncestors<ScrollRect>(hit);
    candidate_ = (s && s->isActiveAndEnabled()) ? s : nullptr;
}

void UiSystem::pointerMove(Scene& scene, Vec2 pos) {
    if (!down_) return;
    // Distance counts from the press, so slow movement adds up; once dragView_ is set, coming back
    // does not end the drag.
    if (!dragView_ && candidate_ && (pos - pressPos_).length() > kDragThreshold)
        beginDrag(scene, *candidate_, pos);
    // The begin steps have run by now; dragTo() ignores a view that is not dragging.
    if (ScrollRect* view = dragView_.get()) view->dragTo(pos);
    lastPos_ = pos;
}

void UiSystem::beginDrag(Scene&, ScrollRect& view, Vec2 pos) {
    releaseButton();  // a drag is never also a click
    dragView_ = &view;
    dispatchDrag(view.object(), true, {pos, pos - lastPos_, pressPos_});
}

void UiSystem::dispatchDrag(Object& target, bool begin, const PointerEvent& e) {
    // Every component on the scroll view's object, in order; a step may add components.
    Ref<Object> keep(&target);
    // The count is taken before the loop, so components added by a step are not called for this
    // event.
    const size_t n = target.components().size();
    for (size_t i = 0; i < n && keep; ++i) {
        Ref<Component> c(target.components()[i].get());
        if (!c || c->removed_ || !c->isActiveAndEnabled()) continue;
        if (begin)
            c->onBeginDrag(e);
        else
            c->onEndDrag(e);
    }
}

void UiSystem::releaseButton() {
    if (Button* b = pressed_.get()) b->held_ = false;
    pressed_.reset();
}

void UiSystem::pointerUp(Scene& scene, Vec2 pos) {
    if (!down_) return;
    if (dragView_) {
        if (ScrollRect* view = dragView_.get()) {
            // The last move comes before the end step, which clears the view's dragging flag and
            // would make dragTo() do nothing.
            view->dragTo(pos);
            dispatchDrag(view->object(), false, {pos, pos - lastPos_, pressPos_});
        }
        dragView_.reset();
    } else if (Button* b = pressed_.get()) {
        b->held_ = false;
        // The release is tested afresh: sliding off the button before letting go gives no click.
        if (inAncestors<Button>(hitTest(scene, pos)) == b) b->click();
    }
    pressed_.reset();
    candidate_.reset();
    down_ = false;
    lastPos_ = pos;
}

void UiSystem::cancel(Scene&) {
    if (ScrollRect* view = dragView_.get())
        dispatchDrag(view->object(), false, {lastPos_, {}, pressPos_});
    dragView_.reset();
    releaseButton();
    candidate_.reset();
    down_ = false;
    queue_.clear();
}

void UiSystem::click(Scene& scene, Vec2 pos) {
    pointerDown(scene, pos);
    pointerUp(scene, pos);
}

PressResult UiSystem::pressByKey(Button& button) {
    PressResult result;
    if (!button.isActiveAndEnabled())
        result.outcome = PressResult::Outcome::Hidden;
    else if (!button.pressable())
        result.outcome = PressResult::Outcome::NotInteractable;
    else
        result.outcome = PressResult::Outcome::Pressed;
    // A button that is not pressable still gets click(), as in press(); a hidden one does not.
    if (result.outcome != PressResult::Outcome::Hidden) button.click();  // or its refusal
    return result;
}

PressResult UiSystem::press(Scene& scene, Button& button) {
    using Outcome = PressResult::Outcome;
    PressResult result;
    result.outcome = Outcome::Hidden;
    FocusNavigator::pointerUsed(scene);  // a finger's tap
    if (!button.isActiveAndEnabled()) return result;
    UiTree tree(scene);
    const UiTree::Node* node = nullptr;
    for (const UiTree::Node& n : tree.nodes())
        if (n.object == &button.object()) node = &n;
    if (!node) return result;  // not on an active canvas
    const Vec2 centre = node->rect.center();
    const Vec2 size = node->canvas->size();
    // The edges count as on screen; a clipped node must also have its centre inside its clip
    // rectangle.
    if (centre.x < 0 || centre.y < 0 || centre.x > size.x || centre.y > size.y ||
        (node->clipped && !node->clip.contains(centre))) {
        result.outcome = Outcome::OffScreen;
        return result;
    }
    const UiTree::Node* hit = tree.hitTest(UiTree::fromCanvas(*node->canvas, centre));
    // A hit on a child of the button still counts as the button.
    if (!hit || inAncestors<Button>(hit->object) != &button) {
        result.outcome = Outcome::Covered;
        if (hit) result.coveredBy = coverName(*hit->object, button.object());
        return result;
    }
    if (!button.pressable()) {
        result.outcome = Outcome::NotInteractable;
        button.click();  // refused: the button may say no
        return result;
    }
    result.outcome = Outcome::Pressed;
    button.click();
    return result;
}

void UiSystem::queueClick(Vec2 pos) {
    queue_.push_back({Kind::Down, pos});
    queue_.push_back({Kind::Up, pos});
}

void UiSystem::queueDrag(Vec2 from, Vec2 to, int frames) {
    if (frames < 1) frames = 1;
    queue_.push_back({Kind::Down, from});
    // From (0, 0) to (100, 0) in 4 frames the moves land at 25, 50, 75 and 100, so with down and
    // up it takes 6 steps.
    for (int i = 1; i <= frames; ++i)
        queue_.push_back({Kind::Move, from + (to - from) * (static_cast<float>(i) / frames)});
    queue_.push_back({Kind::Up, to});
}

bool UiSystem::dragScroll(Scene& scene, ScrollRect& view, Vec2 from, Vec2 to, int frames) {
    // Checked when the drag is queued, not when it is played.
    if (inAncestors<ScrollRect>(hitTest(scene, from)) != &view) {
        Log::shared().warning("UI: a drag of scroll view '" + view.object().name() +
                              "' starts at (" + std::to_string(from.x) + ", " +
                              std::to_string(from.y) + "), which is not over it");
        return false;
    }
    queueDrag(from, to, frames);
    return true;
}

void UiSystem::step(Scene& scene) {
    if (queue_.empty()) return;
    // Copied and removed before handling, so a handler that queues or cancels events changes just
    // the rest.
    Queued q = queue_.front();
    queue_.pop_front();
    switch (q.kind) {
        case Kind::Down:
            pointerDown(scene, q.pos);
            break;
        case Kind::Move:
            pointerMove(scene, q.pos);
            break;
        case Kind::Up:
            pointerUp(scene, q.pos);
            break;
    }
}

}  // namespace engine
