/*
 * Turns the running index of each participating child into a column and row, using the count from
 * columnCount(), and writes the child's anchors, size and anchored position.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

namespace engine {

int GridLayoutGroup::columnCount() const {
    if (columns > 0) return columns;
    auto* rt = object().get<RectTransform>();
    float width = rt ? rt->rect().w : 0.0f;
    float step = cellSize.x + spacing.x;
    // The last column needs no spacing after it, so one is added back: width 430, padding 10,
    // cells 100 and spacing 10 give floor(430 / 110) = 3 columns.
    int fit =
        step > 0.0f ? static_cast<int>(std::floor((width - paddingLeft + spacing.x) / step)) : 1;
    return std::max(fit, 1);
}

void GridLayoutGroup::apply() {
    const int cols = columnCount();
    int index = 0;
    for (Object* child : object().children()) {
        if (!child->activeSelf() || child->destroyRequested()) continue;
        auto* rt = child->get<RectTransform>();
        if (!rt) continue;
        int col = index % cols, row = index / cols;
        ++index;
        float left = paddingLeft + col * (cellSize.x + spacing.x);
        float top = paddingTop + row * (cellSize.y + spacing.y);
        rt->anchorMin = rt->anchorMax = {0.0f, 1.0f};
        rt->sizeDelta = cellSize;
        // Canvas y points up, so the distance down from the top edge is negated.
        rt->setAnchoredPosition(
            {left + cellSize.x * rt->pivot.x, -(top + cellSize.y * (1.0f - rt->pivot.y))});
    }
}

}  // namespace engine
