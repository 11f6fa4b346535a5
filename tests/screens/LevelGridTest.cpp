// The level grid of the menu: which buttons open, which show a star, how levels fill pages.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "screens/LevelButtonController.h"
#include "screens/LevelScroller.h"
#include "screens/PageIndicator.h"
#include "tests/testkit/MenuRun.h"

namespace {

// One state of the saved progress and the grid it must give; open and stars hold level numbers,
// counted from 1.
struct UnlockCase {
    const char* name;
    int levels;
    const char* solved;   ///< "LevelSolved"; nullptr: never written
    int maxSolved;        ///< "MaxLevelSolved"; -1: never written
    const char* starred;  ///< "LevelHasStar"; nullptr: never written
    std::set<int> open;
    std::set<int> stars;
};

// A level opens if it is solved or follows the highest solved one. Solved out of order, "3;1;"
// with a maximum of 3 opens 1 and 3, then 4 as the next, while 2 stays locked. With all 3 of 3
// solved there is no next level to open.
const UnlockCase kUnlockCases[] = {
    {"fresh install", 5, nullptr, -1, nullptr, {1}, {}},
    {"level 1 solved", 5, "1;", 1, nullptr, {1, 2}, {}},
    {"levels 1 to 3 solved", 5, "1;2;3;", 3, "2;", {1, 2, 3, 4}, {2}},
    {"every level solved", 3, "1;2;3;", 3, "3;1;2;", {1, 2, 3}, {1, 2, 3}},
    {"solved out of order", 6, "3;1;", 3, "3;", {1, 3, 4}, {3}},
    {"unreadable items are skipped", 5, "1;x;2;", 2, "y;1;", {1, 2, 3}, {1}},
};

TEST(LevelGrid, ButtonsOpenForSolvedLevelsAndTheNextOne) {
    for (const UnlockCase& c : kUnlockCases) {
        SCOPED_TRACE(c.name);
        MenuRun run(c.levels);
        engine::Prefs& prefs = run.rt.prefs();
        // The progress is written before start(), since the buttons are set up from it when the
        // menu starts. Null and -1 skip the write, which tests the defaults for a missing key.
        if (c.solved) prefs.setString("LevelSolved", c.solved);
        if (c.maxSolved >= 0) prefs.setInt("MaxLevelSolved", c.maxSolved);
        if (c.starred) prefs.setString("LevelHasStar", c.starred);
        run.start();

        // Taken from the running menu, as the background colour is drawn by seed.
        const engine::Color bg = run.camera().backgroundColor;
        const engine::Color locked = run.scroller().disableColor;
        for (int n = 1; n <= c.levels; ++n) {
            SCOPED_TRACE("level " + std::to_string(n));
            engine::Object& b = run.levelButton(n);
            const bool open = c.open.count(n) != 0;
            EXPECT_EQ(b.get<engine::Button>()->interactable, open);
            // Comparing the two conditions checks both directions: a locked button has the
            // disabled colour and an open one must not have it.
            EXPECT_EQ(b.get<engine::Image>()->color == locked, !open);
            engine::Object* star = b.findChild("Star");
            ASSERT_NE(star, nullptr);
            EXPECT_EQ(star->activeSelf(), c.stars.count(n) != 0);
            engine::Object* lock = b.findChild("Lock");
            ASSERT_NE(lock, nullptr);
            EXPECT_EQ(lock->activeSelf(), !open);
            // The colours are checked on hidden stars too, so they must be set whatever the
            // level's state.
            EXPECT_EQ(star->get<engine::Outline>()->effectColor, bg);
            EXPECT_EQ(b.getInChildren<engine::Text>(true)->color, bg);
        }
    }
}

struct PageCase {
    int levels;
    int perPage;
    size_t pages;
    std::vector<int> lastPage;
};

// The number of pages is levels over page size, rounded up: 23 by 10 gives 3 pages with 3 levels
// on the last, 12 by 12 gives one full page with no empty one after it, and 0 levels give no page.
const PageCase kPageCases[] = {
    {23, 10, 3, {21, 22, 23}}, {0, 12, 0, {}}, {12, 12, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
    {13, 12, 2, {13}},         {4, 1, 4, {4}},
};

// An unreadable label becomes -1, which matches no level number and so fails the comparison.
std::vector<int> labelsOf(const engine::Object& page) {
    std::vector<int> out;
    for (const engine::Object* b : page.children())
        out.push_back(b->get<LevelButtonController>()->levelNumber().value_or(-1));
    return out;
}

TEST(LevelGrid, LevelsFillPagesInOrder) {
    for (const PageCase& c : kPageCases) {
        SCOPED_TRACE(std::to_string(c.levels) + " levels, " + std::to_string(c.perPage) +
                     " per page");
        MenuRun run(c.levels);
        run.load();
        // The page size has to change between load() and the first step, because the pages are
        // built in that step.
        run.scroller().levelNumberInAGroup = c.perPage;
        run.step();

        std::vector<engine::Object*> pages = run.pages();
        ASSERT_EQ(pages.size(), c.pages);
        // Runs on from page to page, so a gap, a repeat or a wrong order shows at the first label
        // concerned.
        int next = 1;
        for (engine::Object* page : pages) {
            EXPECT_EQ(page->localScale(), engine::Vec3(0.9f, 0.9f, 0.0f));
            for (int label : labelsOf(*page)) EXPECT_EQ(label, next++);
        }
        EXPECT_EQ(next - 1, c.levels);
        if (!pages.empty()) {
            EXPECT_EQ(labelsOf(*pages.back()), c.lastPage);
        }
        // The content is wider by one step for each page after the first: 3 pages give 2 steps.
        // The count is raised to at least 1 before subtracting, as 0 - 1 would wrap round in an
        // unsigned type.
        const float wider = static_cast<float>(std::max<size_t>(c.pages, 1) - 1) * run.pageStep();
        EXPECT_EQ(run.content().sizeDelta, engine::Vec2(wider, 0.0f));
    }
}

TEST(LevelGrid, OpensAtTheFirstPageAfterARestartWhateverTheProgress) {
    // 30 levels, 12 a page: the next level to play is on page 0, 1 or 2.
    for (int maxSolved : {-1, 11, 12, 24, 30}) {
        SCOPED_TRACE(maxSolved);
        MenuRun run(30);
        // With 11 solved the next level is 12, the last of page 0; with 12 it is 13 on page 1, and
        // with 24 it is 25 on page 2. With 30 no level is left.
        if (maxSolved >= 0) run.rt.prefs().setInt("MaxLevelSolved", maxSolved);
        run.start();
        EXPECT_EQ(run.content().anchoredPosition(), engine::Vec2(0.0f, 0.0f));
    }
}

TEST(LevelGrid, PageIndicatorHasADotPerPageAndMarksThePageInView) {
    MenuRun run(30);
    run.start();
    ASSERT_TRUE(run.press(run.button("btnLevelMode")));
    run.step();
    engine::Object* row = run.rt.scene().findObject("PageIndicator");
    ASSERT_NE(row, nullptr);
    auto* indicator = row->get<PageIndicator>();
    ASSERT_EQ(row->childCount(), 3u);
    // Starts away from page 0, where the grid opens, so an indicator that never moves fails at
    // once; the last move goes back two pages.
    for (int page : {1, 2, 0}) {
        SCOPED_TRACE(page);
        // The content slides left to show later pages, so page 2 is at minus two steps.
        run.content().setAnchoredPosition({-static_cast<float>(page) * run.pageStep(), 0.0f});
        run.step();
        EXPECT_EQ(indicator->currentPage(), page);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(row->children()[i]->get<engine::Image>()->color, static_cast<int>(i) == page
                                                                           ? indicator->currentColor
                                                                           : indicator->otherColor);
    }
}

TEST(LevelGrid, OpensAtTheRememberedPosition) {
    MenuRun run(30);
    // Handed over before the scene exists, so the position has to be kept outside the scene's own
    // objects.
    LevelScroller::keepPosition(-900.0f);
    run.start();
    EXPECT_EQ(run.content().anchoredPosition(), engine::Vec2(-900.0f, 0.0f));
}

}  // namespace

TEST(LevelGrid, APressOnALockedLevelShakesItAndStartsNothing) {
    for (const bool finger : {false, true}) {
        SCOPED_TRACE(finger ? "a finger's tap" : "a scripted press");
        MenuRun run(12);
        run.start();
        ASSERT_TRUE(run.press(run.button("btnLevelMode")));
        // The grid gets 60 frames to settle, so that home is its resting place and no opening
        // movement counts as shaking.
        run.step(60);
        engine::Object& locked = run.levelButton(3);
        ASSERT_FALSE(locked.get<engine::Button>()->interactable);
        const engine::RectTransform& rect = *locked.get<engine::RectTransform>();
        const engine::Rect home = rect.rect();
        // Opening the grid logged a button sound of its own, which must not count below.
        run.log.clear();
        if (finger) {
            engine::Vec2 centre;
            ASSERT_TRUE(engine::UiSystem::centreOf(locked, centre));
            run.ui.queueClick(centre);
            run.step(2);
        } else {
            // Pressed from code, the locked button reports that it was refused, yet it must shake
            // just as under a finger.
            EXPECT_EQ(run.press(*locked.get<engine::Button>()).outcome,
                      engine::PressResult::Outcome::NotInteractable);
        }
        // It swings to both sides of its place while the grid keeps laying it out.
        float left = 0.0f, right = 0.0f;
        for (int i = 0; i < 30; ++i) {
            run.step();
            // Keeps the furthest offset to each side over 30 frames. Both start at 0, so a swing
            // to one side only leaves the other at 0 and fails.
            left = std::min(left, rect.rect().x - home.x);
            right = std::max(right, rect.rect().x - home.x);
            EXPECT_EQ(rect.rect().y, home.y);
        }
        EXPECT_LT(left, -8.0f);
        EXPECT_GT(right, 8.0f);
        run.step(30);
        // Compared exactly, so a shake that left even a small drift behind would fail.
        EXPECT_EQ(rect.rect().x, home.x) << "back in its place";
        EXPECT_EQ(run.log, std::vector<std::string>{"sound:button"}) << "no level starts";
        EXPECT_EQ(run.rt.activeSceneName(), "FirstScene");
    }
}
