// The page snap of the level grid: where a released drag comes to rest, and that the grid
// reopens there after a game.

#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "gameplay/GameManager.h"
#include "screens/GameplayUI.h"
#include "screens/LevelScroller.h"
#include "screens/ScrollviewSnap.h"
#include "tests/testkit/MenuRun.h"

namespace {

constexpr int kFourPages = 48;  // 12 buttons per page

engine::Vec2 viewCentre(MenuRun& run) {
    engine::Vec2 centre;
    EXPECT_TRUE(engine::UiSystem::centreOf(run.scrollView().object(), centre));
    return centre;
}

// Leaves the content at `pages` page steps to the left, then drags up and down the view, which
// moves a horizontal view's content not at all, so it is released exactly there.
void releaseAt(MenuRun& run, float pages) {
    run.content().setAnchoredPosition({-pages * run.pageStep(), 0.0f});
    const engine::Vec2 from = viewCentre(run);
    ASSERT_TRUE(run.ui.dragScroll(run.rt.scene(), run.scrollView(), from,
                                  from + engine::Vec2(0.0f, -200.0f), 1));
    run.step(3);  // press, move (the drag begins), release (the snap starts)
}

// Steps until the snap has had its time, with a margin.
void settle(MenuRun& run) {
    run.step(
        static_cast<int>(run.scrollView().object().get<ScrollviewSnap>()->snapTime / MenuRun::kDt) +
        5);
}

struct SnapCase {
    const char* name;
    float releasedAt;  ///< in pages from the first
    int page;
};

const SnapCase kSnapCases[] = {
    {"on a page", 2.0f, 2},
    {"just short of half-way", 0.49f, 0},
    {"just past half-way", 0.51f, 1},
    {"half-way between 0 and 1 goes to the even page", 0.5f, 0},
    {"half-way between 1 and 2 goes to the even page", 1.5f, 2},
    {"half-way between 2 and 3 goes to the even page", 2.5f, 2},
    {"left of the first page", -0.8f, 0},
    {"right of the last page", 6.3f, 3},
};

TEST(PageSnap, ReleasedDragRestsOnTheNearestPage) {
    for (const SnapCase& c : kSnapCases) {
        SCOPED_TRACE(c.name);
        MenuRun run(kFourPages);
        run.start();
        ASSERT_TRUE(run.press(run.button("btnLevelMode")));
        ASSERT_EQ(run.pages().size(), 4u);

        releaseAt(run, c.releasedAt);
        settle(run);
        const float rest = -static_cast<float>(c.page) * run.pageStep();
        EXPECT_FLOAT_EQ(run.content().anchoredPosition().x, rest);
        EXPECT_FLOAT_EQ(run.content().anchoredPosition().y, 0.0f);
        EXPECT_FLOAT_EQ(LevelScroller::anchoredPositionX, rest);
    }
}

TEST(PageSnap, SwipesTurnThePages) {
    MenuRun run(kFourPages);
    run.start();
    ASSERT_TRUE(run.press(run.button("btnLevelMode")));
    const engine::Vec2 centre = viewCentre(run);
    const float swipe = 0.7f * run.pageStep();

    struct Swipe {
        float dx;
        int page;
    };
    // The last swipe pulls past the last page.
    for (Swipe s : {Swipe{-swipe, 1}, Swipe{-swipe, 2}, Swipe{swipe, 1}, Swipe{-swipe, 2},
                    Swipe{-swipe, 3}, Swipe{-swipe, 3}}) {
        SCOPED_TRACE("swipe of " + std::to_string(s.dx));
        const engine::Vec2 from = centre - engine::Vec2(s.dx * 0.5f, 0.0f);
        ASSERT_TRUE(run.ui.dragScroll(run.rt.scene(), run.scrollView(), from,
                                      from + engine::Vec2(s.dx, 0.0f), 12));
        run.step(14);
        settle(run);
        EXPECT_FLOAT_EQ(run.content().anchoredPosition().x, -s.page * run.pageStep());
        EXPECT_FLOAT_EQ(LevelScroller::anchoredPositionX, -s.page * run.pageStep());
    }
}

TEST(PageSnap, AFastSwipeTurnsSeveralPagesAndASlowOneOne) {
    struct Case {
        const char* name;
        float pages;  ///< length of the swipe, in pages
        int frames;   ///< of moves, 1/60 s each
        int page;
    };
    const Case cases[] = {
        {"slow: a page in a second", 0.7f, 60, 1},
        {"quick: a page in a fifth of a second", 0.7f, 12, 1},
        {"flick: over half a page in four frames", 0.6f, 4, 2},
        {"flick past the last page", 0.9f, 4, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuRun run(kFourPages);
        run.start();
        ASSERT_TRUE(run.press(run.button("btnLevelMode")));
        const float dx = c.pages * run.pageStep();
        const engine::Vec2 from = viewCentre(run) + engine::Vec2(dx * 0.5f, 0.0f);
        ASSERT_TRUE(run.ui.dragScroll(run.rt.scene(), run.scrollView(), from,
                                      from - engine::Vec2(dx, 0.0f), c.frames));
        run.step(c.frames + 2);
        settle(run);
        EXPECT_FLOAT_EQ(run.content().anchoredPosition().x, -c.page * run.pageStep());
    }
}

TEST(PageSnap, MovesLinearlyOverSnapTime) {
    MenuRun run(kFourPages);
    run.start();
    ASSERT_TRUE(run.press(run.button("btnLevelMode")));
    auto& snap = *run.scrollView().object().get<ScrollviewSnap>();
    snap.snapTime = 10 * MenuRun::kDt;

    releaseAt(run, 0.6f);  // towards page 1; the release frame is the snap's first tenth
    const float from = -0.6f * run.pageStep(), to = -run.pageStep();
    for (int frame = 1; frame <= 10; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        EXPECT_NEAR(run.content().anchoredPosition().x, from + (to - from) * frame / 10.0f, 0.01f);
        EXPECT_FLOAT_EQ(LevelScroller::anchoredPositionX, 0.0f);  // kept only once it rests
        run.step();
    }
    EXPECT_FLOAT_EQ(LevelScroller::anchoredPositionX, to);
}

TEST(PageSnap, WithoutSnapTimeItJumpsToThePage) {
    MenuRun run(kFourPages);
    run.start();
    ASSERT_TRUE(run.press(run.button("btnLevelMode")));
    run.scrollView().object().get<ScrollviewSnap>()->snapTime = 0.0f;
    releaseAt(run, 1.3f);
    EXPECT_FLOAT_EQ(run.content().anchoredPosition().x, -run.pageStep());
    EXPECT_FLOAT_EQ(LevelScroller::anchoredPositionX, -run.pageStep());
}

TEST(PageSnap, ANewDragStopsTheRunningSnap) {
    MenuRun run(kFourPages);
    run.start();
    ASSERT_TRUE(run.press(run.button("btnLevelMode")));
    releaseAt(run, 1.4f);  // towards page 1
    run.step(3);

    // Grab the content mid-snap and hold it.
    const engine::Vec2 at = viewCentre(run);
    run.ui.pointerDown(run.rt.scene(), at);
    run.ui.pointerMove(run.rt.scene(), at + engine::Vec2(0.0f, 100.0f));
    const float held = run.content().anchoredPosition().x;
    EXPECT_GT(held, -1.4f * run.pageStep());
    EXPECT_LT(held, -run.pageStep());
    settle(run);
    EXPECT_FLOAT_EQ(run.content().anchoredPosition().x, held);
    EXPECT_FLOAT_EQ(LevelScroller::anchoredPositionX, 0.0f);

    // Let go where it is held: it snaps again, to the page nearest to there.
    run.ui.pointerUp(run.rt.scene(), at + engine::Vec2(0.0f, 100.0f));
    settle(run);
    EXPECT_FLOAT_EQ(run.content().anchoredPosition().x, -run.pageStep());
    EXPECT_FLOAT_EQ(LevelScroller::anchoredPositionX, -run.pageStep());
}

TEST(PageSnap, GridReopensAtTheSamePageAfterAGame) {
    MenuRun run(kFourPages);
    run.rt.prefs().setInt("MaxLevelSolved", 24);  // level 25, first of the third page, is open
    run.start();
    ASSERT_TRUE(run.press(run.button("btnLevelMode")));
    releaseAt(run, 2.2f);
    settle(run);
    const float page2 = -2.0f * run.pageStep();
    ASSERT_FLOAT_EQ(LevelScroller::anchoredPositionX, page2);

    ASSERT_TRUE(run.press(*run.levelButton(25).get<engine::Button>()));
    ASSERT_EQ(run.rt.activeSceneName(), "GameScene");
    run.step(30);
    GameplayUI* screen = run.rt.scene().find<GameplayUI>();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(run.press(*screen->btnBack));
    ASSERT_EQ(run.rt.activeSceneName(), "FirstScene");
    run.step();

    EXPECT_FLOAT_EQ(run.content().anchoredPosition().x, page2);
    ASSERT_TRUE(run.press(run.button("btnLevelMode")));
    EXPECT_FLOAT_EQ(run.content().anchoredPosition().x, page2);
    EXPECT_EQ(run.pages().size(), 4u);
}

}  // namespace
