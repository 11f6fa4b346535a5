/*
 * Works out where UI rectangles lie and delivers button presses. A rectangle is computed afresh on
 * each call by recursing up through the parents, so nothing is cached that a moved parent could
 * make stale.
 */
#include "engine/ui/Widgets.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

namespace engine {

Vec2 RectTransform::anchoredPosition() const { return object().localPosition().xy(); }

void RectTransform::setAnchoredPosition(Vec2 p) {
    Vec3 lp = object().localPosition();
    object().setLocalPosition({p.x, p.y, lp.z});
}

Rect RectTransform::rect() const {
    Rect parentRect;
    Object* parent = object().parent();
    // Only the direct parent is asked; without a RectTransform there, the anchors refer to the
    // whole canvas, or to 1080 x 1920 when no canvas is found.
    RectTransform* prt = parent ? parent->get<RectTransform>() : nullptr;
    if (prt) {
        parentRect = prt->rect();
    } else {
        Canvas* canvas = object().getInParent<Canvas>();
        Vec2 res = canvas ? canvas->referenceResolution : Vec2{1080, 1920};
        parentRect = {0, 0, res.x, res.y};
    }
    Vec2 amin{parentRect.x + anchorMin.x * parentRect.w, parentRect.y + anchorMin.y * parentRect.h};
    Vec2 amax{parentRect.x + anchorMax.x * parentRect.w, parentRect.y + anchorMax.y * parentRect.h};
    // `sizeDelta` adds to the span between the anchors: anchors 0 and 1 in a parent 1080 wide with
    // -40 give 1040, while equal anchors make it the size itself.
    Vec2 size = (amax - amin) + sizeDelta;
    Vec2 pivotPos{amin.x + (amax.x - amin.x) * pivot.x, amin.y + (amax.y - amin.y) * pivot.y};
    pivotPos += anchoredPosition();
    return {pivotPos.x - size.x * pivot.x, pivotPos.y - size.y * pivot.y, size.x, size.y};
}

void RectTransform::set(Vec2 anchorMinLocal, Vec2 anchorMaxLocal, Vec2 position, Vec2 size, Vec2 pivotLocal) {
    anchorMin = anchorMinLocal;
    anchorMax = anchorMaxLocal;
    pivot = pivotLocal;
    sizeDelta = size;
    setAnchoredPosition(position);
}

bool Button::pressable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    for (const Object* o = &object(); o; o = o->parent())
        if (auto* g = o->get<CanvasGroup>())
            if (!g->interactable) return false;
    return true;
}

bool Button::click() {
    if (!pressable()) return false;
    // Stamped before the listeners run, so they already see this press as the last one.
    lastPress_ = runtime().time().realTimeSinceStart();
    auto listeners = listeners_;  // a listener may load a scene or add listeners
    for (auto& l : listeners) l();
    return true;
}

}  // namespace engine
