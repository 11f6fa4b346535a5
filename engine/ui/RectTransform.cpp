/*
 * Works out a rectangle from its parent's, climbing the ancestors until a canvas or the fixed
 * fallback size ends the recursion. The anchored position lives in the object's local x and y.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"

namespace engine {

Rect parentRectOf(const Object& object) {
    for (Object* p = object.parent(); p; p = p->parent()) {
        if (const Canvas* canvas = p->get<Canvas>()) return canvas->layoutRect();
        if (auto* rt = p->get<RectTransform>()) return rt->rect();
    }
    return {0, 0, 1080, 1920};
}

Vec2 RectTransform::anchoredPosition() const { return object().localPosition().xy(); }

void RectTransform::setAnchoredPosition(Vec2 p) {
    Vec3 lp = object().localPosition();
    // Keeps z, which is no part of the anchored position.
    object().setLocalPosition({p.x, p.y, lp.z});
}

Rect RectTransform::rect() const {
    if (auto* canvas = object().get<Canvas>()) return canvas->layoutRect();
    return rectIn(parentRectOf(object()));
}

Rect RectTransform::rectIn(const Rect& parentRect) const {
    Vec2 amin{parentRect.x + anchorMin.x * parentRect.w, parentRect.y + anchorMin.y * parentRect.h};
    Vec2 amax{parentRect.x + anchorMax.x * parentRect.w, parentRect.y + anchorMax.y * parentRect.h};
    // Equal anchors make sizeDelta the whole size; spread anchors add it to their span: 0 and 1
    // across a parent 1080 wide, with -80, give 1000.
    Vec2 size = (amax - amin) + sizeDelta;
    Vec2 pivotPos{amin.x + (amax.x - amin.x) * pivot.x, amin.y + (amax.y - amin.y) * pivot.y};
    pivotPos += anchoredPosition() + offset;
    // Steps back from the pivot point to the lower left corner.
    return {pivotPos.x - size.x * pivot.x, pivotPos.y - size.y * pivot.y, size.x, size.y};
}

void RectTransform::set(Vec2 anchorMinLocal, Vec2 anchorMaxLocal, Vec2 position, Vec2 size,
                        Vec2 pivotLocal) {
    anchorMin = anchorMinLocal;
    anchorMax = anchorMaxLocal;
    pivot = pivotLocal;
    sizeDelta = size;
    setAnchoredPosition(position);
}

}  // namespace engine
