/*
 * Keeps one dot per page and colours the one for the page nearest to the scroll position. Both the
 * page count and the position are read from the content each frame, so dots follow pages added or
 * removed at run time without any notification.
 */
#include "screens/PageIndicator.h"

#include <string>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "screens/ScrollviewSnap.h"

int PageIndicator::currentPage() const {
    engine::Object* pages = content.get();
    if (!pages) return 0;
    const auto* grid = pages->get<engine::GridLayoutGroup>();
    const float step = grid ? grid->cellSize.x + grid->spacing.x : 0.0f;
    // The step matches the one LevelScroller uses to size the content; without a grid layout it is
    // 0.
    return ScrollviewSnap::nearestPage(pages->localPosition().x, step,
                                       static_cast<int>(pages->childCount()));
}

void PageIndicator::makeDots(int count) {
    for (auto& dot : dots_)
        if (dot) scene().destroy(dot->object());
    dots_.clear();
    // Centres the row on this object: 3 dots spaced 20 apart start at -20 and sit at -20, 0 and
    // 20.
    const float left = -0.5f * dotSpacing * static_cast<float>(count - 1);
    for (int i = 0; i < count; ++i) {
        engine::Object& o = scene().create("Dot" + std::to_string(i + 1), &object());
        o.add<engine::RectTransform>().set({0.5f, 0.5f}, {0.5f, 0.5f},
                                           {left + dotSpacing * static_cast<float>(i), 0.0f},
                                           {dotSize, dotSize});
        auto& image = o.add<engine::Image>();
        image.sprite = "circle";
        image.raycastTarget = false;
        dots_.emplace_back(&image);
    }
}

void PageIndicator::onUpdate() {
    engine::Object* pages = content.get();
    // With a single page the count never equals the empty dot list, so makeDots(0) runs each frame
    // and has nothing to do.
    const int count = pages ? static_cast<int>(pages->childCount()) : 0;
    // One page needs no indicator.
    if (count != static_cast<int>(dots_.size())) makeDots(count > 1 ? count : 0);
    const int current = currentPage();
    for (size_t i = 0; i < dots_.size(); ++i)
        if (engine::Image* dot = dots_[i].get())
            dot->color = static_cast<int>(i) == current ? currentColor : otherColor;
}
