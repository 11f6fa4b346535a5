#pragma once
// The visible user interface of a scene, flattened in drawing order.

#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Rect.h"

namespace engine {

class Object;
class Scene;

/// One pass over every active canvas (lower sorting orders first, ties in creation order) and
/// its objects depth first, parents before children. Grid layouts are applied on the way.
/// The nodes are valid until the scene changes: build one for each use.
class UiTree {
  public:
    struct Node {
        Object* object = nullptr;
        const Canvas* canvas = nullptr;
        Rect rect;           ///< canvas units
        float alpha = 1.0f;  ///< product of the canvas groups above and on it
        bool clipped = false;
        Rect clip;  ///< canvas units, when clipped (scroll views above it)
        bool blocksRaycasts = true;
    };

    explicit UiTree(Scene& scene);

    const std::vector<Node>& nodes() const { return nodes_; }
    /// The topmost node under `canvasPos` (units of each canvas's reference resolution, as
    /// mapped from the 1080 x 1920 default) that catches the pointer: an image or label marked
    /// as a raycast target, a button or a scroll view. nullptr when none does.
    const Node* hitTest(Vec2 canvasPos) const;
    /// Converts a position in the default reference units to a canvas's own units.
    static Vec2 toCanvas(const Canvas& canvas, Vec2 defaultUnits);
    static Vec2 fromCanvas(const Canvas& canvas, Vec2 canvasUnits);

    static constexpr Vec2 kDefaultReference{1080, 1920};

  private:
    void visit(Object& object, const Canvas& canvas, const Rect& parentRect, float alpha,
               bool clipped, Rect clip, bool blocks);
    std::vector<Node> nodes_;
};

}  // namespace engine
