/*
 * Builds the whole grid in one pass: page count from the level table, pages and buttons from the
 * templates, then the content's width and position. Buttons are not touched again afterwards, so
 * progress or a background colour that changes later shows only at the next build. The scroll
 * position lives in a static, which keepPosition writes and onStart reads back.
 */
#include "screens/LevelScroller.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/GameManager.h"
#include "levels/ProgressRecords.h"
#include "levels/RunTimeTable.h"

float LevelScroller::anchoredPositionX = 0.0f;

void LevelScroller::keepPosition(float x) { anchoredPositionX = x; }

void LevelScroller::resetStatics() { anchoredPositionX = 0.0f; }

bool LevelScroller::IsTheLevelSolved(int levelNumber) const {
    return ProgressRecords::IsTheLevelSolved(runtime().prefs(), levelNumber);
}

bool LevelScroller::IsTheLevelHasStar(int levelNumber) const {
    return ProgressRecords::IsTheLevelHasStar(runtime().prefs(), levelNumber);
}

void LevelScroller::onStart() {
    engine::Object* parent = content.get();
    if (!parent || !levelButtonTemplate || !levelGroupTemplate) {
        engine::Log::shared().error("MENU: the level grid has no content or templates; no grid");
        return;
    }
    if (levelNumberInAGroup < 1) {
        // The value divides the level count below, so zero must not get through.
        engine::Log::shared().warning("MENU: levelNumberInAGroup is " +
                                      std::to_string(levelNumberInAGroup) + "; using 1");
        levelNumberInAGroup = 1;
    }

    // The runtime's table of level records, read from "LevelsData" when first asked.
    const int levels = static_cast<int>(RunTimeTable::of(runtime()).recordCount());
    // Rounds up: 25 levels at 12 per page give 2 full pages plus 1 for the remainder, while 24
    // give exactly 2.
    const int pages = levels / levelNumberInAGroup + (levels % levelNumberInAGroup != 0 ? 1 : 0);

    // The colour is sampled once here, so the menu's random background has to be chosen before
    // this runs; LevelSelectionUI does that in onCreate. Without a camera, black is used.
    const engine::Camera* camera = engine::Camera::main(scene());
    const engine::Color bg = camera ? camera->backgroundColor : engine::Color::black();
    const int maxLevelSolved = runtime().prefs().getInt(ProgressRecords::MAX_LEVEL_SOLVED, 0);

    int number = 0;
    for (int p = 1; p <= pages; ++p) {
        engine::Object& page = scene().instantiate(*levelGroupTemplate, {});
        page.setParent(parent, true);
        page.setLocalScale({0.9f, 0.9f, 0.0f});
        for (int i = 0; i < levelNumberInAGroup; ++i) {
            ++number;
            // The last page may be partly filled.
            if (number > levels) break;
            buildButton(page, number, bg, maxLevelSolved);
        }
    }

    auto* rect = parent->get<engine::RectTransform>();
    auto* grid = parent->get<engine::GridLayoutGroup>();
    // Found out only after the buttons exist, so on this error they stay in place while the
    // content keeps its size and position.
    if (!rect || !grid) {
        engine::Log::shared().error("MENU: the level grid content has no rectangle or grid layout");
        return;
    }
    // Stretched over its parent, the content is one page step wider for every further page.
    const float step = grid->cellSize.x + grid->spacing.x;
    // Three pages give a width of 2 steps. The max keeps an empty table from producing a negative
    // width.
    rect->sizeDelta = {static_cast<float>(std::max(pages - 1, 0)) * step, 0.0f};
    rect->setAnchoredPosition({anchoredPositionX, 0.0f});
}

void LevelScroller::buildButton(engine::Object& page, int number, engine::Color bg,
                                int maxLevelSolved) {
    engine::Object& button = scene().instantiate(*levelButtonTemplate, {});
    button.setParent(&page, true);
    button.setLocalScale({1.0f, 1.0f, 0.0f});

    engine::Object* star = button.findChild("Star");
    if (star)
        if (auto* outline = star->get<engine::Outline>()) outline->effectColor = bg;
    // The label is more than display: LevelButtonController parses this text to choose the level,
    // so it must remain the bare number.
    if (auto* label = button.getInChildren<engine::Text>(true)) {
        label->text = std::to_string(number);
        label->color = bg;
    }

    // With 5 as the highest solved level, 6 opens because 6 - 1 equals 5, and 7 stays locked
    // unless it has its own solved record. With nothing stored the maximum is 0, which opens level
    // 1.
    const bool open = IsTheLevelSolved(number) ||
                      number - 1 == maxLevelSolved;  // not max + 1: a stored maximum may be INT_MAX
    if (auto* pressable = button.get<engine::Button>()) pressable->interactable = open;
    if (!open)
        if (auto* image = button.get<engine::Image>()) image->color = disableColor;

    if (star) star->setActive(IsTheLevelHasStar(number));
    if (engine::Object* lock = button.findChild("Lock")) lock->setActive(!open);
}
