// Every label of the menu and the play screen, at the window sizes players use, is drawn whole:
// its words are never split, and a label too long for its box is drawn smaller instead.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/TextCache.h"
#include "engine/render/UiRenderer.h"
#include "engine/render/ViewMapping.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTree.h"
#include "tests/testkit/GameRun.h"
#include "tests/testkit/MenuRun.h"

namespace {

// Lays out the labels of real scenes at several window sizes and checks that the fitted text keeps
// its words and stays within its box. checkLabels does the work: it maps the window, sets the
// screen size, walks the UI tree and asks the renderer for each label's layout. The menu test
// repeats this with different panels open, the play screen test with different messages. A third
// test follows a single button label that has to shrink.
struct WindowSize {
    int w, h;
};

// Desktop windows, the default portrait window, tall phones (9:19.5) and a small phone.
const WindowSize kSizes[] = {{540, 960}, {1280, 720},  {405, 720}, {1920, 1080},
                             {600, 800}, {1080, 2340}, {360, 780}, {360, 640}};

// Splits at any whitespace, line breaks included, so a label wrapped between words gives the same
// list as its source. A break inside a word gives two entries where the source has one, and the
// comparison fails.
std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

// Splits at line breaks only, so spaces stay and count towards a line's width. Empty text gives no
// lines, and a trailing break adds none.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Totals for one pass: labels counts those that got a layout, shrunk those laid out below their
// nominal pixel size.
struct Checked {
    int labels = 0;
    int shrunk = 0;
};

// Lays out every active label of the scene as the renderer does, for one window size.
Checked checkLabels(engine::Scene& scene, engine::TextCache& texts, WindowSize size) {
    Checked checked;
    const engine::ViewMapping map = engine::ViewMapping::letterbox(
        static_cast<float>(size.w), static_cast<float>(size.h), 9.0f / 16.0f);
    // The screen size goes in before the tree is built, so that the rectangles read below belong
    // to this window.
    engine::Screen::of(scene.runtime()).setPixels({map.outputWidth, map.outputHeight});
    engine::UiTree tree(scene);
    for (const engine::UiTree::Node& n : tree.nodes()) {
        const engine::Text* text = n.object->get<engine::Text>();
        if (!text || !text->enabled() || text->text.empty()) continue;
        const engine::Vec2 ref = n.canvas->referenceResolution;
        const float scale = map.canvasScale(ref);
        const engine::Rect px = map.canvasRectToPixels(ref, n.rect);
        const engine::TextCache::Fitted* fitted =
            engine::UiRenderer::layout(texts, *text, px, scale);
        // A label without a layout is left out of the count, so the menu test's lower bound on
        // labels also notices when layouts go missing.
        if (!fitted) continue;
        SCOPED_TRACE("'" + text->text + "' on " + n.object->name());
        ++checked.labels;
        // The nominal size is the font size in canvas units times the scale, rounded: 40 at a
        // scale of 0.375 asks for 15 pixels, and 14 or less counts as shrunk.
        if (fitted->pixelSize < static_cast<int>(std::lround(text->fontSize * scale)))
            ++checked.shrunk;
        EXPECT_EQ(wordsOf(fitted->text), wordsOf(text->text)) << "a word was split";
        // Width is measured at the fitted size and compared with whole pixels: a box 100.7 wide
        // admits a line of 100, not 101.
        for (const std::string& line : linesOf(fitted->text))
            EXPECT_LE(texts.width(line, fitted->pixelSize, text->bold),
                      static_cast<int>(std::floor(px.w)))
                << "'" << line << "' passes its box";
    }
    return checked;
}

// Activates the parent as well as its children, since a child under an inactive parent is still
// not active in the hierarchy.
void showAll(engine::Object& root) {
    root.setActive(true);
    for (engine::Object* child : root.children()) showAll(*child);
}

TEST(LabelFit, MenuLabelsAreWholeAtEveryWindowSize) {
    engine::TextCache texts(nullptr);
    ASSERT_TRUE(texts.available()) << "no font";
    for (WindowSize size : kSizes) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        MenuRun run(150);
        run.start();
        int labels = 0;
        // The menu, then each panel over it.
        labels += checkLabels(run.rt.scene(), texts, size).labels;
        for (const char* button :
             {"btnLevelMode", "btnSetting", "btnLeaderboard", "btnAchievement"}) {
            SCOPED_TRACE(button);
            // Hides the level list before the next button is pressed, so that it cannot cover the
            // menu.
            run.rt.scene().findObject("levelScrollView", true)->setActive(false);
            ASSERT_TRUE(run.press(run.button(button)));
            run.step();
            labels += checkLabels(run.rt.scene(), texts, size).labels;
            // Back to the menu: an open panel covers the menu's buttons.
            run.pressKey(engine::Key::Escape);
        }
        // The sum covers five passes, the bare menu and four panels. It keeps the test from
        // passing on scenes where almost nothing was laid out.
        EXPECT_GT(labels, 30);
    }
}

TEST(LabelFit, AWordTooWideForItsButtonShrinksTheLabel) {
    // "Leaderboard" in its button at 1280 x 720 was drawn as "Leaderboar" over "d".
    engine::TextCache texts(nullptr);
    ASSERT_TRUE(texts.available()) << "no font";
    MenuRun run(3);
    run.start();
    engine::Object& button = run.button("btnLeaderboard").object();
    const engine::Text& label = *button.findChild("Text")->get<engine::Text>();
    const engine::ViewMapping map = engine::ViewMapping::letterbox(1280, 720, 9.0f / 16.0f);
    // At 1280 x 720 the 9:16 view is 405 pixels wide, so the scale is about 405 / 1080 = 0.375.
    const float scale = map.canvasScale(engine::UiTree::kDefaultReference);
    const engine::Rect px =
        map.canvasRectToPixels(engine::UiTree::kDefaultReference,
                               button.findChild("Text")->get<engine::RectTransform>()->rect());
    const engine::TextCache::Fitted* fitted = engine::UiRenderer::layout(texts, label, px, scale);
    ASSERT_NE(fitted, nullptr);
    // Equality also rules out an inserted line break; the label has to fit as one line by getting
    // smaller.
    EXPECT_EQ(fitted->text, "Leaderboard");
    EXPECT_LT(fitted->pixelSize, static_cast<int>(std::lround(label.fontSize * scale)));
    EXPECT_LE(texts.width(fitted->text, fitted->pixelSize, true), static_cast<int>(px.w));
}

TEST(LabelFit, PlayScreenLabelsAreWholeWithEveryMessage) {
    engine::TextCache texts(nullptr);
    ASSERT_TRUE(texts.available()) << "no font";
    for (WindowSize size : kSizes) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        GameRun run;
        run.load();
        run.step();
        GameplayUI& ui = run.ui();
        // Every widget at once: each label is checked in its own box.
        showAll(ui.object());
        ui.txtLevelComplete->text = "Level 150 Completed!!!";
        ui.txtFinalScoreValue->text = "1234";
        ui.txtBestScore->text = "1234";
        ui.txtGetStarTime->text = "25.52";
        GameManager& gm = run.gm();
        // Goes through all three message lists, since any entry may end up in the same text box.
        // The results are ignored because the expectations are inside checkLabels.
        for (const auto* list : {&gm.passLevelWithStarTexts, &gm.passLevelTexts, &gm.gameOverTexts})
            for (const std::string& message : *list) {
                ui.txtRandomText->text = message;
                checkLabels(run.rt.scene(), texts, size);
            }
    }
}

}  // namespace
