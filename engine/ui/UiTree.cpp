/*
 * Flattens a scene's canvases into nodes in drawing order and finds the topmost one under a
 * pointer. The constructor walks each enabled canvas with visit, which passes rectangle, alpha,
 * clip and blocking down as arguments, so siblings do not affect one another. hitTest then reads
 * the list backwards.
 */
#include "engine/ui/UiTree.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// Each component counts by itself: an image with raycastTarget off does not keep an enabled button
// on the same object from catching.
bool catchesPointer(const Object& o) {
    if (auto* img = o.get<Image>())
        if (img->raycastTarget && img->enabled()) return true;
    if (auto* txt = o.get<Text>())
        if (txt->raycastTarget && txt->enabled()) return true;
    if (auto* b = o.get<Button>())
        if (b->enabled()) return true;
    if (auto* s = o.get<ScrollRect>())
        if (s->enabled()) return true;
    return false;
}

}  // namespace

UiTree::UiTree(Scene& scene) {
    std::vector<Canvas*> canvases = scene.findAll<Canvas>();
    // Stable, so canvases of equal order keep the order findAll gave.
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    for (Canvas* c : canvases) {
        if (!c->enabled()) continue;
        // A canvas inside another is drawn with its own sorting order, not again by its parent.
        visit(c->object(), *c, c->layoutRect(), 1.0f, false, {}, true);
    }
}

void UiTree::visit(Object& o, const Canvas& canvas, const Rect& parentRect, float alpha,
                   bool clipped, Rect clip, bool blocks) {
    if (!o.activeInHierarchy()) return;
    // An enabled nested canvas has its own walk from the constructor; a disabled one has none, so
    // its objects stay in this walk.
    if (&o != &canvas.object())
        if (auto* nested = o.get<Canvas>())
            if (nested->enabled()) return;
    Rect rect = parentRect;
    if (&o != &canvas.object())
        if (auto* rt = o.get<RectTransform>()) rect = rt->rectIn(parentRect);
    // Alphas multiply, 0.5 under 0.5 giving 0.25, and a group cannot restore blocking that one
    // above turned off.
    if (auto* g = o.get<CanvasGroup>()) {
        if (g->enabled()) {
            alpha *= clampf(g->alpha, 0.0f, 1.0f);
            blocks = blocks && g->blocksRaycasts;
        }
    }
    // Stored before a scroll view narrows the clip below, so its own node keeps the clip from
    // above.
    nodes_.push_back({&o, &canvas, rect, alpha, clipped, clip, blocks});
    // Must precede the loop over the children, whose rectangles depend on the positions set here.
    if (auto* grid = o.get<GridLayoutGroup>())
        if (grid->enabled()) grid->apply();
    if (auto* scroll = o.get<ScrollRect>()) {
        if (scroll->enabled()) {
            Rect view = scroll->viewport ? scroll->viewRect() : rect;
            clip = clipped ? clip.intersect(view) : view;
            clipped = true;
        }
    }
    // Children are visited by index: a layout never adds children, but stay safe.
    const auto& children = o.children();
    for (size_t i = 0; i < children.size(); ++i)
        visit(*children[i], canvas, rect, alpha, clipped, clip, blocks);
}

// On a 540 x 960 canvas, (540, 480) becomes (270, 240).
Vec2 UiTree::toCanvas(const Canvas& canvas, Vec2 p) {
    return {p.x / kDefaultReference.x * canvas.referenceResolution.x,
            p.y / kDefaultReference.y * canvas.referenceResolution.y};
}

Vec2 UiTree::fromCanvas(const Canvas& canvas, Vec2 p) {
    Vec2 ref = canvas.referenceResolution;
    if (ref.x <= 0 || ref.y <= 0) return p;
    return {p.x / ref.x * kDefaultReference.x, p.y / ref.y * kDefaultReference.y};
}

const UiTree::Node* UiTree::hitTest(Vec2 pos) const {
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
        const Node& n = *it;
        if (!n.blocksRaycasts || !catchesPointer(*n.object)) continue;
        Vec2 p = toCanvas(*n.canvas, pos);
        if (!n.rect.contains(p)) continue;
        if (n.clipped && !n.clip.contains(p)) continue;
        return &n;
    }
    return nullptr;
}

}  // namespace engine
