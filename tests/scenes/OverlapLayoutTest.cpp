// Nothing is drawn over anything: at the window sizes players use, no visible label overlaps
// another label, a clock or a mark (an icon, a page dot), and the first-time hint's banner
// covers no clock, on the menu with
// each of its panels and on the play screen in every shipped level that shows a hint.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextCache.h"
#include "engine/render/UiRenderer.h"
#include "engine/render/ViewMapping.h"
#include "engine/ui/Image.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTree.h"
#include "gameplay/GameArt.h"
#include "gameplay/GameManager.h"
#include "levels/RunTimeTable.h"
#include "screens/FirstTimeHints.h"
#include "screens/PageIndicator.h"
#include "tests/testkit/GameRun.h"
#include "tests/testkit/MenuRun.h"

namespace {

struct WindowSize {
    int w, h;
};

// The portrait window, desktop windows, tall phones (9:19.5, 9:20) and small phones.
const WindowSize kSizes[] = {{540, 960},   {1280, 720}, {1080, 2340}, {360, 640}, {405, 720},
                             {1920, 1080}, {600, 800},  {360, 780},   {720, 1600}};

std::string nameOf(WindowSize s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }

struct Box {
    std::string what;
    engine::Rect px;  ///< output pixels, y down
};

bool overlap(const engine::Rect& a, const engine::Rect& b) {
    // A pixel of touch is not an overlap: rounding puts neighbours edge to edge.
    const float slack = 1.0f;
    return a.x + slack < b.x + b.w && b.x + slack < a.x + a.w && a.y + slack < b.y + b.h &&
           b.y + slack < a.y + a.h;
}

bool contains(const engine::Rect& outer, const engine::Rect& inner) {
    return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f &&
           inner.x + inner.w <= outer.x + outer.w + 0.5f &&
           inner.y + inner.h <= outer.y + outer.h + 0.5f;
}

// What the screen shows, in output pixels: the ink of each label (its lines as laid out,
// placed by its alignment), the clocks (the field's and the interface's clock faces) and the
// hint's banner. Whatever a later opaque image covers whole (a panel) is not seen.
struct Seen {
    std::vector<Box> labels, clocks, banners;
    engine::Rect screen;
};

Seen seen(engine::Scene& scene, engine::TextCache& texts, WindowSize size) {
    const engine::ViewMapping map = engine::ViewMapping::letterbox(
        static_cast<float>(size.w), static_cast<float>(size.h), 9.0f / 16.0f);
    engine::Screen::of(scene.runtime()).setPixels({map.outputWidth, map.outputHeight});
    engine::UiTree tree(scene);
    const auto& nodes = tree.nodes();
    std::vector<std::pair<size_t, Box>> labels, clocks, banners;
    std::vector<std::pair<size_t, engine::Rect>> opaque;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const engine::UiTree::Node& n = nodes[i];
        if (n.alpha <= 0.01f) continue;
        const engine::Vec2 ref = n.canvas->referenceResolution;
        engine::Rect px = map.canvasRectToPixels(ref, n.rect);
        // What a scroll view clips away (the grid's other pages) is not seen.
        if (n.clipped) {
            px = px.intersect(map.canvasRectToPixels(ref, n.clip));
            if (px.w <= 0.5f || px.h <= 0.5f) continue;
        }
        if (const auto* img = n.object->get<engine::Image>(); img && img->enabled()) {
            if (img->color.a * n.alpha >= 0.99f) opaque.push_back({i, px});
            // Clocks, and marks a label must leave clear: icons and the grid's page dots.
            const bool dot = n.object->parent() && n.object->parent()->get<PageIndicator>();
            if (img->sprite == GameArt::kClockFace || dot || img->sprite == GameArt::kImageStar ||
                img->sprite == GameArt::kImageCrown || img->sprite == GameArt::kImageLock)
                clocks.push_back({i, {n.object->name() + " (" + img->sprite + ")", px}});
            if (n.object->name() == "hintBanner") banners.push_back({i, {"hint banner", px}});
            if (n.object->parent() && n.object->parent()->name() == "noticeBanner")
                banners.push_back({i, {"notice banner", px}});
        }
        const auto* text = n.object->get<engine::Text>();
        if (!text || !text->enabled() || text->text.empty() || text->color.a <= 0.01f) continue;
        const engine::TextCache::Fitted* fitted =
            engine::UiRenderer::layout(texts, *text, px, map.canvasScale(ref));
        if (!fitted) continue;
        int width = 0, lines = 1;
        size_t start = 0;
        for (size_t end; (end = fitted->text.find('\n', start)) != std::string::npos;
             start = end + 1, ++lines)
            width = std::max(width, texts.width(fitted->text.substr(start, end - start),
                                                fitted->pixelSize, text->bold));
        width =
            std::max(width, texts.width(fitted->text.substr(start), fitted->pixelSize, text->bold));
        const float height =
            static_cast<float>(lines * texts.lineHeight(fitted->pixelSize, text->bold));
        const int column = static_cast<int>(text->alignment) % 3;
        const int row = static_cast<int>(text->alignment) / 3;
        const float w = static_cast<float>(width);
        const float x =
            column == 0 ? px.x : (column == 1 ? px.x + (px.w - w) * 0.5f : px.x + px.w - w);
        const float y =
            row == 0 ? px.y : (row == 1 ? px.y + (px.h - height) * 0.5f : px.y + px.h - height);
        labels.push_back(
            {i, {"'" + text->text + "' (" + n.object->name() + ")", {x, y, w, height}}});
    }
    const auto hidden = [&](size_t index, const engine::Rect& r) {
        for (const auto& [j, cover] : opaque)
            if (j > index && contains(cover, r)) return true;
        return false;
    };
    Seen out;
    out.screen = map.screen;
    for (auto& [i, box] : labels)
        if (!hidden(i, box.px)) out.labels.push_back(box);
    for (auto& [i, box] : banners)
        if (!hidden(i, box.px)) out.banners.push_back(box);
    for (auto& [i, box] : clocks)
        if (!hidden(i, box.px)) out.clocks.push_back(box);
    // The field's clocks are drawn under the interface: covered whole by a panel, not seen.
    const engine::Camera* camera = engine::Camera::main(scene);
    scene.forEach<engine::SpriteRenderer>([&](const engine::SpriteRenderer* sprite) {
        if (!camera || sprite->sprite != GameArt::kClockFace ||
            !sprite->object().activeInHierarchy())
            return;
        const engine::Vec3 at = sprite->object().position();
        const float side =
            sprite->size.x * sprite->object().lossyScale().x * map.pixelsPerUnit(*camera);
        if (side <= 0.5f) return;
        const engine::Vec2 centre = map.worldToPixel(*camera, at);
        const engine::Rect r{centre.x - side * 0.5f, centre.y - side * 0.5f, side, side};
        for (const auto& [j, cover] : opaque)
            if (contains(cover, r)) return;
        out.clocks.push_back({"clock " + sprite->object().name(), r});
    });
    return out;
}

// Fails the test for each label over a label, a label over a clock, a banner over a clock, or
// a clock cut at the screen's edge.
void expectNothingOver(const Seen& s) {
    for (const Box& clock : s.clocks)
        EXPECT_TRUE(contains(s.screen, clock.px)) << clock.what << " cut at the screen's edge";
    for (size_t i = 0; i < s.labels.size(); ++i) {
        for (size_t j = i + 1; j < s.labels.size(); ++j)
            EXPECT_FALSE(overlap(s.labels[i].px, s.labels[j].px))
                << s.labels[i].what << " over " << s.labels[j].what;
        for (const Box& clock : s.clocks)
            EXPECT_FALSE(overlap(s.labels[i].px, clock.px))
                << s.labels[i].what << " over " << clock.what;
    }
    for (size_t i = 0; i < s.banners.size(); ++i) {
        for (const Box& clock : s.clocks)
            EXPECT_FALSE(overlap(s.banners[i].px, clock.px))
                << "the " << s.banners[i].what << " over " << clock.what;
        for (size_t j = i + 1; j < s.banners.size(); ++j)
            EXPECT_FALSE(overlap(s.banners[i].px, s.banners[j].px))
                << "the " << s.banners[i].what << " over the " << s.banners[j].what;
    }
}

TEST(OverlapLayout, MenuAndEachPanelAtEveryWindowSize) {
    engine::TextCache texts(nullptr);
    ASSERT_TRUE(texts.available()) << "no font";
    for (WindowSize size : kSizes) {
        SCOPED_TRACE(nameOf(size));
        MenuRun run(150);
        run.start();
        // The drifting clocks at both of their turns and between.
        for (int k = 0; k < 3; ++k) {
            expectNothingOver(seen(run.rt.scene(), texts, size));
            run.step(2500);
        }
        for (const char* button : {"btnSetting", "btnLeaderboard", "btnAchievement"}) {
            SCOPED_TRACE(button);
            ASSERT_TRUE(run.press(run.button(button)));
            run.step();
            expectNothingOver(seen(run.rt.scene(), texts, size));
            run.pressKey(engine::Key::Escape);
        }
        // The panels the settings open.
        for (const char* button : {"btnAbout", "btnResetProgress"}) {
            SCOPED_TRACE(button);
            ASSERT_TRUE(run.press(run.button("btnSetting")));
            run.step();
            ASSERT_TRUE(run.press(run.button(button)));
            run.step();
            expectNothingOver(seen(run.rt.scene(), texts, size));
            run.pressKey(engine::Key::Escape);
            run.pressKey(engine::Key::Escape);
        }
        // The grid, then its hint after the idle delay.
        ASSERT_TRUE(run.press(run.button("btnLevelMode")));
        run.step();
        expectNothingOver(seen(run.rt.scene(), texts, size));
        run.step(static_cast<int>(6.0f / MenuRun::kDt));
        ASSERT_TRUE(run.rt.scene().findObject("txtHint", true)->activeInHierarchy());
        expectNothingOver(seen(run.rt.scene(), texts, size));
    }
}

// A play of a level or of endless with a new player's store (the hints show), on a screen of
// each size from the start: the hint is placed for the screen it shows on.
void expectPlayClear(GameMode mode, int level, engine::TextCache& texts,
                     const std::vector<WindowSize>& sizes) {
    for (WindowSize size : sizes) {
        SCOPED_TRACE(nameOf(size));
        GameRun run(3);  // resets the process-wide mode and level: set them after it
        GameManager::gameMode = mode;
        GameManager::levelLoaded = level;
        RunTimeTable::of(run.rt);  // the shipped levels
        const engine::ViewMapping map = engine::ViewMapping::letterbox(
            static_cast<float>(size.w), static_cast<float>(size.h), 9.0f / 16.0f);
        engine::Screen::of(run.rt).setPixels({map.outputWidth, map.outputHeight});
        run.load();
        int at = 0;
        for (int frame : {1, 10, 40}) {
            run.step(frame - at);
            at = frame;
            SCOPED_TRACE("frame " + std::to_string(frame));
            expectNothingOver(seen(run.rt.scene(), texts, size));
        }
    }
}

TEST(OverlapLayout, PlayScreenWithItsHintsAtEveryWindowSize) {
    engine::TextCache texts(nullptr);
    ASSERT_TRUE(texts.available()) << "no font";
    const std::vector<WindowSize> sizes(std::begin(kSizes), std::end(kSizes));
    // The first level's hint, special clocks at the top of the field, and endless.
    for (int level : {1, 8, 17, 100}) {
        SCOPED_TRACE("level " + std::to_string(level));
        expectPlayClear(GameMode::Quest, level, texts, sizes);
    }
    SCOPED_TRACE("endless");
    expectPlayClear(GameMode::Endless, 1, texts, sizes);
}

TEST(OverlapLayout, EveryShippedLevelKeepsItsHintOffTheClocks) {
    engine::TextCache texts(nullptr);
    ASSERT_TRUE(texts.available()) << "no font";
    for (int level = 1; level <= 150; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        expectPlayClear(GameMode::Quest, level, texts, {{540, 960}});
    }
}

TEST(OverlapLayout, TheHintTakesTheHighestFreeBandOrShrinksIntoTheTallest) {
    struct Case {
        const char* what;
        std::vector<std::pair<float, float>> spans;
        float center, height;
    };
    // Room from -700 to 700, a banner of 100 with 5 kept to each side, shrinking to 60.
    const Case cases[] = {
        {"an empty field: under the top", {}, 645.0f, 100.0f},
        {"a clock at the top: under it", {{560.0f, 720.0f}}, 505.0f, 100.0f},
        {"a gap too thin: the next one down", {{560.0f, 720.0f}, {300.0f, 480.0f}}, 245.0f, 100.0f},
        {"no band tall enough: the tallest, smaller",
         {{620.0f, 700.0f}, {-600.0f, 540.0f}, {-700.0f, -640.0f}},
         580.0f,
         70.0f},
        {"overlapping clocks make one span", {{0.0f, 400.0f}, {300.0f, 700.0f}}, -55.0f, 100.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FirstTimeHints::Band band =
            FirstTimeHints::freeBand(c.spans, -700.0f, 700.0f, 100.0f, 60.0f, 5.0f);
        EXPECT_NEAR(band.center, c.center, 0.01f);
        EXPECT_NEAR(band.height, c.height, 0.01f);
    }
}

TEST(OverlapLayout, WhereNoBandHoldsTheBannerItStandsInTheWidestFreeColumn) {
    struct Case {
        const char* what;
        std::vector<engine::Rect> boxes;
        engine::Rect place;
    };
    // Room 1000 wide (-500 to 500) from -700 to 700; a banner of 1000 x 100, at least 300 wide,
    // shrinking to 60, 5 kept to each side. A column of clocks reaches from -700 to 660.
    const auto column = [](float x0, float x1) {
        std::vector<engine::Rect> boxes;
        for (float y = -700.0f; y < 600.0f; y += 90.0f) boxes.push_back({x0, y, x1 - x0, 100.0f});
        return boxes;
    };
    const Case cases[] = {
        {"a band holds it: across the room",
         {{-100.0f, 500.0f, 200.0f, 200.0f}},
         {-500.0f, 395.0f, 1000.0f, 100.0f}},
        // 595 wide: two lines, half as tall again, under the top of the room.
        {"a column of clocks: beside it",
         column(-200.0f, -100.0f),
         {-95.0f, 545.0f, 595.0f, 150.0f}},
        {"the wider side wins", column(100.0f, 200.0f), {-500.0f, 545.0f, 595.0f, 150.0f}},
        // Three columns leave gaps of 190 at most; the clocks leave 40 at the top of the room.
        {"no column wide enough: across, shrunk into the tallest band",
         [&] {
             std::vector<engine::Rect> boxes;
             for (float x : {-350.0f, -50.0f, 250.0f})
                 for (const engine::Rect& b : column(x, x + 100.0f)) boxes.push_back(b);
             return boxes;
         }(),
         {-500.0f, 650.0f, 1000.0f, 60.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const engine::Rect at = FirstTimeHints::freePlace(
            c.boxes, {-500.0f, -700.0f, 1000.0f, 1400.0f}, {1000.0f, 100.0f}, 300.0f, 60.0f, 5.0f);
        EXPECT_NEAR(at.x, c.place.x, 0.01f);
        EXPECT_NEAR(at.w, c.place.w, 0.01f);
        EXPECT_NEAR(at.h, c.place.h, 0.01f);
        EXPECT_NEAR(at.y, c.place.y, 0.01f);
    }
}

}  // namespace
