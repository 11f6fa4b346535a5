// The pointer in the user interface: clicks, what blocks them, drags of scroll views, layouts.

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "tests/testkit/ProgrammerErrorCheck.h"
#include "tests/testkit/RenderTestSupport.h"

namespace {

using namespace rendertest;

struct Clickable {
    Button* button;
    int clicks = 0;
};

// Adds a UiSystem that the tests drive by hand, with positions in canvas units: y grows upwards
// and the canvas is 1080 x 1920. Nothing links it to the runtime's frames unless a test sets an
// input hook that calls ui.step(); pointerDown, pointerMove, pointerUp and click act at once.
struct Ui : World {
    UiSystem ui;

    // A button with an image over a canvas rectangle; counts its clicks.
    Button& button(const std::string& name, Rect r, int& clicks, Object* parent = nullptr) {
        Object& o = this->ui_(name, r, parent);
        o.add<Image>().sprite = "button";
        auto& b = o.add<Button>();
        // Keeps a reference to the caller's counter, so the counter has to live as long as the
        // button can be clicked.
        b.addListener([&clicks] { ++clicks; });
        return b;
    }
    // The member named ui hides World::ui() in this struct, so this forwards to it by its full
    // name. A rectangle given with a parent is placed relative to that parent.
    Object& ui_(const std::string& name, Rect r, Object* parent) {
        return World::ui(name, r, parent);
    }
};

TEST(UiPointer, ClickFiresOnceOnReleaseOverTheSameButton) {
    struct Case {
        const char* what;
        Vec2 down, up;
        int clicks;
    };
    // The button covers 300 to 700 on both axes, so (500, 500) and (520, 510) are on it and (900,
    // 1500) is not. Both ends have to be on the button for a click.
    const Case cases[] = {
        {"press and release inside", {500, 500}, {520, 510}, 1},
        {"release outside", {500, 500}, {900, 1500}, 0},
        {"press outside, release inside", {900, 1500}, {500, 500}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ui w;
        int clicks = 0;
        w.button("b", {300, 300, 400, 400}, clicks);
        w.step();
        w.ui.pointerDown(w.scene(), c.down);
        EXPECT_EQ(clicks, 0);  // nothing on the press itself
        w.ui.pointerUp(w.scene(), c.up);
        EXPECT_EQ(clicks, c.clicks);
        w.ui.pointerUp(w.scene(), c.up);  // a second release without a press does nothing
        EXPECT_EQ(clicks, c.clicks);
    }
}

TEST(UiPointer, APressWhileOneIsHeldClicksNothing) {
    // A lost release (or a second pointer source) must not turn into a press of the button.
    Ui w;
    int clicks = 0;
    w.button("b", {300, 300, 400, 400}, clicks);
    w.step();
    w.ui.pointerDown(w.scene(), {500, 500});
    // The second press lands off the button while the first is still held. If it ended the first
    // one as a click, the counter would already show 1 before the release.
    w.ui.pointerDown(w.scene(), {900, 1500});
    EXPECT_EQ(clicks, 0);
    w.ui.pointerUp(w.scene(), {900, 1500});
    EXPECT_EQ(clicks, 0);
}

TEST(UiPointer, WhatKeepsAButtonFromBeingPressed) {
    // A tap of the pointer, a scripted press at the button's centre and a key bound to the
    // button; the first two must agree, and the scripted one says why it was refused. A key
    // is not a finger: only the button's own state stops it. A press that reaches a button
    // that is shown but not pressable goes to its refusal listeners, by every way alike.
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas below can capture nothing and work on the world
        // and button they are given. The same arrangement can therefore be applied to three
        // worlds.
        void (*arrange)(Ui& w, Button& b);
        int clicks;
        const char* reason;
        int keyClicks;
        // Expected alike for tap, scripted press and key. It is zero where the button is hidden or
        // disabled, and also where something covers it, as the press then never reaches it.
        int refusals = 0;
    };
    const Case cases[] = {
        {"nothing", [](Ui&, Button&) {}, 1, "", 1},
        {"not interactable", [](Ui&, Button& b) { b.interactable = false; }, 0, "not interactable",
         0, 1},
        {"hidden", [](Ui&, Button& b) { b.object().setActive(false); }, 0, "hidden", 0},
        {"disabled", [](Ui&, Button& b) { b.setEnabled(false); }, 0, "hidden", 0},
        {"parent group not interactable",
         [](Ui& w, Button& b) {
             // The group is made after the button, which is then moved into it. The button's own
             // flag stays true, so the refusal comes from the parent alone.
             Object& g = w.ui_("group", {0, 0, 1080, 1920}, nullptr);
             g.add<CanvasGroup>().interactable = false;
             b.object().setParent(&g);
         },
         0, "not interactable", 0, 1},
        {"covered by a panel",
         [](Ui& w, Button&) {
             // Made after the button under the same parent, so it lies above it and takes the
             // pointer. The key still clicks, as being covered does not matter to it.
             w.ui_("panel", {0, 0, 1080, 1920}, nullptr).add<Image>();
         },
         0, "covered by panel", 1},
        {"covered by a panel of a canvas drawn above",
         [](Ui& w, Button&) {
             Object& top = w.scene().create("Top");
             // Here the canvas order decides what lies above. The reason names the canvas object
             // first and the covering object in brackets.
             top.add<Canvas>().sortingOrder = 5;
             w.ui_("dialog", {200, 200, 600, 600}, &top).add<Image>();
         },
         0, "covered by Top (dialog)", 1},
        {"covered by a panel that lets the pointer through",
         [](Ui& w, Button&) {
             w.ui_("panel", {0, 0, 1080, 1920}, nullptr).add<Image>().raycastTarget = false;
         },
         1, "", 1},
        {"covered by a group that does not block",
         [](Ui& w, Button&) {
             Object& g = w.ui_("veil", {0, 0, 1080, 1920}, nullptr);
             // The flag sits on the parent, while the image that covers the button is its child:
             // the group's setting has to reach down to the panel.
             g.add<CanvasGroup>().blocksRaycasts = false;
             w.ui_("panel", {0, 0, 1080, 1920}, &g).add<Image>();
         },
         1, "", 1},
        {"under a label",
         [](Ui& w, Button&) {
             // Text over the whole canvas does not stop the pointer, though nothing here turns its
             // hits off.
             w.ui_("label", {0, 0, 1080, 1920}, nullptr).add<Text>().text = "3";
         },
         1, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Three worlds, one for each way of pressing, so that a click or refusal by one way cannot
        // change the state another is tested on.
        Ui tapped, scripted, keyed;
        int tapClicks = 0, scriptClicks = 0, keyClicks = 0;
        Button& t = tapped.button("b", {300, 300, 400, 400}, tapClicks);
        Button& s = scripted.button("b", {300, 300, 400, 400}, scriptClicks);
        Button& k = keyed.button("b", {300, 300, 400, 400}, keyClicks);
        int tapRefusals = 0, scriptRefusals = 0, keyRefusals = 0;
        t.addRefusalListener([&tapRefusals] { ++tapRefusals; });
        s.addRefusalListener([&scriptRefusals] { ++scriptRefusals; });
        k.addRefusalListener([&keyRefusals] { ++keyRefusals; });
        c.arrange(tapped, t);
        c.arrange(scripted, s);
        c.arrange(keyed, k);
        tapped.step();
        scripted.step();
        keyed.step();
        // (500, 500) is the middle of the 300 to 700 button, the point the scripted press uses as
        // well, so the two must agree.
        tapped.ui.click(tapped.scene(), {500, 500});
        PressResult press = UiSystem::press(scripted.scene(), s);
        // Takes the button without a scene, so it has no position to test and looks only at the
        // button's own state.
        PressResult key = UiSystem::pressByKey(k);
        EXPECT_EQ(tapClicks, c.clicks);
        EXPECT_EQ(scriptClicks, c.clicks);
        EXPECT_EQ(press.pressed(), c.clicks == 1);
        EXPECT_EQ(press.reason(), c.reason);
        EXPECT_EQ(keyClicks, c.keyClicks);
        EXPECT_EQ(key.pressed(), c.keyClicks == 1);
        EXPECT_EQ(tapRefusals, c.refusals);
        EXPECT_EQ(scriptRefusals, c.refusals);
        EXPECT_EQ(keyRefusals, c.refusals);
    }
}

TEST(UiPointer, AButtonOutOfSightIsNotPressed) {
    struct Case {
        const char* what;
        Rect where;
        bool inScrollView;
    };
    // The canvas ends at x 1080 and starts at y 0, so the first two rectangles lie wholly outside
    // it. The third, x 600 to 800, is on the canvas but outside its view, which is only 540 wide,
    // and that counts as off screen too.
    const Case cases[] = {
        {"past the right edge of the screen", {1100, 300, 200, 200}, false},
        {"below the screen", {300, -400, 200, 200}, false},
        {"on a page of a scroll view that is not shown", {600, 100, 200, 200}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ui w;
        int clicks = 0;
        Object* parent = nullptr;
        if (c.inScrollView) {
            Object& view = w.ui_("view", {0, 0, 540, 1920}, nullptr);
            view.add<Image>();
            Object& content = w.ui_("content", {0, 0, 1620, 1920}, &view);
            // The content is 1620 wide, three pages of the 540 wide view, and it is not scrolled
            // here, so only the first page shows.
            view.add<ScrollRect>().content = &content;
            parent = &content;
        }
        Button& b = w.button("b", c.where, clicks, parent);
        w.step();
        PressResult r = UiSystem::press(w.scene(), b);
        EXPECT_EQ(r.reason(), "off screen");
        EXPECT_EQ(clicks, 0);
    }
}

TEST(UiPointer, TheTopmostButtonAloneIsClicked) {
    Ui w;
    int under = 0, over = 0, child = 0;
    w.button("under", {0, 0, 1080, 1920}, under);
    Button& top = w.button("over", {300, 300, 400, 400}, over);
    // A label-less image inside a button belongs to it.
    Object& icon = w.ui_("icon", {50, 50, 100, 100}, &top.object());
    icon.add<Image>().sprite = "star";
    w.step();
    w.ui.click(w.scene(), {500, 500});
    w.ui.click(w.scene(), {400, 400});  // on the icon: clicks its button
    // Outside the upper button, so this one reaches the large button below. Its final count of 1
    // shows that the two earlier clicks did not fall through to it.
    w.ui.click(w.scene(), {100, 100});
    EXPECT_EQ(over, 2);
    EXPECT_EQ(under, 1);
    EXPECT_EQ(child, 0);
}

TEST(UiScroll, AViewBuiltWithoutContentToMoveSaysHowToMendIt) {
    struct Case {
        const char* view;
        bool content;
        const char* message;
    };
    const Case cases[] = {
        {"emptyView", false, "scroll view 'emptyView' has no content, so it can never scroll"},
        {"bareView", true, "scroll view 'bareView' has content 'bare' without a RectTransform"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        test_support::expectProgrammerError(
            [&] {
                // The runtime is built, loaded and destroyed inside the checked block, so nothing
                // of it outlives the expected error.
                Runtime rt;
                rt.registerScene(c.view, [&c](Scene& s) {
                    Object& view = s.create(c.view);
                    auto& scroll = view.add<ScrollRect>();
                    // A plain object without a RectTransform, the second mistake. In the first row
                    // content is left unset.
                    if (c.content) scroll.content = &s.create("bare", &view);
                });
                rt.loadScene(c.view);
            },
            c.message);
    }
}

// Records what reaches the scroll view's object.
class DragProbe : public Component {
  public:
    std::vector<std::string> events;
    // Copies of the events, index for index with the names above: seen[0] belongs to events[0].
    std::vector<PointerEvent> seen;

  protected:
    void onBeginDrag(const PointerEvent& e) override {
        events.push_back("begin");
        seen.push_back(e);
    }
    void onEndDrag(const PointerEvent& e) override {
        events.push_back("end");
        seen.push_back(e);
    }
};

// A scroll view at x 0 to 1080 and y 500 to 1300, with content three times as wide and a button on
// its first page. By default movement is unrestricted and inertia off, so the content's x equals
// the distance dragged and can be checked exactly.
struct Scroller : Ui {
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    DragProbe* probe = nullptr;
    int clicks = 0;

    explicit Scroller(ScrollRect::MovementType movement = ScrollRect::MovementType::Unrestricted,
                      bool inertia = false) {
        Object& view = ui_("scroll", {0, 500, 1080, 800}, nullptr);
        view.add<Image>().sprite = "panel";
        scroll = &view.add<ScrollRect>();
        // Sits on the same object as the ScrollRect, as the drag callbacks go to the components of
        // the object that is dragged.
        probe = &view.add<DragProbe>();
        scroll->movementType = movement;
        scroll->inertia = inertia;
        Object& c = ui_("content", {0, 0, 3240, 800}, &view);  // three pages wide
        content = c.get<RectTransform>();
        scroll->content = &c;
        // In canvas units the button covers x 100 to 400 and y 600 to 900 until the content is
        // moved. Its listener refers to the clicks member, so a Scroller must stay where it was
        // built.
        button("item", {100, 100, 300, 300}, clicks, &c);
        step();
    }
    float x() const { return content->anchoredPosition().x; }
};

TEST(UiPointer, DragMovesTheContentAndReportsBeginAndEnd) {
    Scroller w;
    w.ui.pointerDown(w.scene(), {700, 900});
    w.ui.pointerMove(w.scene(), {690, 905});  // within the threshold: not a drag yet
    EXPECT_TRUE(w.probe->events.empty());
    // The drag begins with the move that passes the threshold, and the content catches up with the
    // whole way since the press: 600 - 700 = -100, the first 10 units included.
    w.ui.pointerMove(w.scene(), {600, 950});
    ASSERT_EQ(w.probe->events, (std::vector<std::string>{"begin"}));
    EXPECT_EQ(w.probe->seen[0].pressPosition, (Vec2{700, 900}));
    EXPECT_EQ(w.probe->seen[0].position, (Vec2{600, 950}));
    EXPECT_FLOAT_EQ(w.x(), -100.0f);  // horizontal only
    EXPECT_FLOAT_EQ(w.content->anchoredPosition().y, 0.0f);
    // No move to x 400 was sent before. The release itself carries the content on to 400 - 700 =
    // -300 before the drag ends.
    w.ui.pointerUp(w.scene(), {400, 950});
    EXPECT_EQ(w.probe->events, (std::vector<std::string>{"begin", "end"}));
    EXPECT_EQ(w.probe->seen[1].position, (Vec2{400, 950}));
    EXPECT_FLOAT_EQ(w.x(), -300.0f);
    EXPECT_FALSE(w.scroll->dragging());
}

TEST(UiPointer, ADragThatStartsOnAButtonIsNoClick) {
    Scroller w;
    w.ui.pointerDown(w.scene(), {200, 700});  // on the item button
    w.ui.pointerMove(w.scene(), {100, 700});
    // Back on the button where the press began, so only the drag in between can keep this from
    // being a click.
    w.ui.pointerUp(w.scene(), {200, 700});
    EXPECT_EQ(w.clicks, 0);
    EXPECT_EQ(w.probe->events.size(), 2u);
    // The drag ended where it started, which puts the content back at 0 and the button under this
    // point. A new press clicks again, as the drag leaves nothing behind.
    w.ui.click(w.scene(), {200, 700});
    EXPECT_EQ(w.clicks, 1);
}

TEST(UiPointer, MovementTypesKeepTheContentInView) {
    struct Case {
        ScrollRect::MovementType movement;
        float dragBy;     // canvas units, to the right (past the left edge)
        float whileHeld;  // expected content x while held
        float settled;    // and a second after the release
    };
    using M = ScrollRect::MovementType;
    // The content can go left until its right edge meets the view's: 1080 - 3240 = -2160, so a
    // clamped drag of -5000 stops there. To the right a clamped view allows nothing past 0.
    const Case cases[] = {
        {M::Unrestricted, 300, 300, 300},
        {M::Clamped, 300, 0, 0},
        {M::Clamped, -5000, -2160, -2160},  // content 3240 wide in a 1080 view
        {M::Elastic, 300, 0, 0},            // checked separately: pulled part way, then back
    };
    for (const Case& c : cases) {
        // Packs movement type and distance into one number, so that a failure tells which row it
        // came from.
        SCOPED_TRACE(static_cast<int>(c.movement) * 10000 + c.dragBy);
        Scroller w(c.movement);
        w.ui.pointerDown(w.scene(), {500, 900});
        w.ui.pointerMove(w.scene(), {500 + c.dragBy, 900});
        if (c.movement == M::Elastic) {
            // Past the edge the elastic content follows the pointer only part of the way, so a
            // range is checked and not one value.
            EXPECT_GT(w.x(), 0.0f);
            EXPECT_LT(w.x(), 300.0f);  // resists
        } else {
            EXPECT_FLOAT_EQ(w.x(), c.whileHeld);
        }
        w.ui.pointerUp(w.scene(), {500 + c.dragBy, 900});
        w.step(50);
        // The tolerance is there for the elastic pull, which nears its resting place step by step.
        // Inertia is off, so no glide blurs the result.
        EXPECT_NEAR(w.x(), c.settled, 0.5f);
    }
}

TEST(UiPointer, InertiaGlidesOnAndSlowsDown) {
    Scroller w(ScrollRect::MovementType::Unrestricted, true);
    // The queue moves on only when ui.step() runs. Without this hook busy() would stay true and
    // the loop below would not end.
    w.runtime.setInputHook([&w](Runtime& rt) { w.ui.step(rt.scene()); });
    // Eight moves over 400 units, 50 to the left in each, give the content the speed it glides on
    // with after the release.
    w.ui.queueDrag({800, 900}, {400, 900}, 8);
    while (w.ui.busy()) w.step();
    float released = w.x();
    EXPECT_LT(released, -400.0f);  // the glide starts in the frame of the release
    w.step(5);
    float glided = w.x();
    EXPECT_LT(glided, released - 20.0f);  // still moving left
    w.step(200);
    float rest = w.x();
    w.step(10);
    EXPECT_FLOAT_EQ(w.x(), rest);  // and it stops
    // Exactly zero and not merely small, so the glide has truly ended.
    EXPECT_EQ(w.scroll->velocity(), (Vec2{}));
}

TEST(UiPointer, ScriptedDragMustStartOverItsView) {
    Scroller w;
    // y 100 is below the view, which starts at 500. The drag is refused as a whole and leaves
    // nothing queued, as busy() shows.
    EXPECT_FALSE(w.ui.dragScroll(w.scene(), *w.scroll, {500, 100}, {100, 100}, 4));
    EXPECT_FALSE(w.ui.busy());
    EXPECT_TRUE(w.ui.dragScroll(w.scene(), *w.scroll, {500, 900}, {100, 900}, 4));
    w.runtime.setInputHook([&w](Runtime& rt) { w.ui.step(rt.scene()); });
    int frames = 0;
    while (w.ui.busy()) {
        w.step();
        ++frames;
    }
    EXPECT_EQ(frames, 6);  // press, four moves, release
    // The full distance of the scripted drag, 100 - 500, with no part lost to the threshold.
    EXPECT_FLOAT_EQ(w.x(), -400.0f);
    EXPECT_EQ(w.probe->events, (std::vector<std::string>{"begin", "end"}));
}

TEST(UiPointer, QueuedClickPressesOneFrameAndReleasesTheNext) {
    Ui w;
    int clicks = 0;
    Button& b = w.button("b", {300, 300, 400, 400}, clicks);
    w.step();
    w.runtime.setInputHook([&w](Runtime& rt) { w.ui.step(rt.scene()); });
    // Only queues the click. Press and release are handed out by the hook, one per frame, while
    // click() does both in a single call.
    w.ui.queueClick({500, 500});
    w.step();
    EXPECT_TRUE(b.held());
    EXPECT_EQ(clicks, 0);
    w.step();
    EXPECT_FALSE(b.held());
    EXPECT_EQ(clicks, 1);
}

TEST(GridLayout, PlacesChildrenLeftToRightThenTopToBottom) {
    struct Case {
        int columns;
        float width;
        int expectCols;
    };
    // Zero columns means as many as fit. In a width of 1000, three take 10 + 3 * 200 + 2 * 100 =
    // 810 and a fourth would need 1110. A width of 100 is less than one cell, yet one column
    // remains.
    const Case cases[] = {{2, 1000, 2}, {0, 1000, 3}, {0, 100, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + " in " + std::to_string(c.width));
        World w;
        Object& grid = w.ui("grid", {40, 100, c.width, 1600});
        auto& g = grid.add<GridLayoutGroup>();
        g.cellSize = {200, 150};
        g.spacing = {100, 50};
        g.columns = c.columns;
        g.paddingLeft = 10;
        g.paddingTop = 20;
        std::vector<RectTransform*> cells;
        for (int i = 0; i < 5; ++i)
            cells.push_back(
                w.scene().create("cell", &grid).add<RectTransform>().object().get<RectTransform>());
        w.scene().create("not a cell", &grid);  // no rectangle: skipped
        w.scene().create("hidden", &grid).add<RectTransform>().object().setActive(false);
        w.step();
        EXPECT_EQ(g.columnCount(), c.expectCols);
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            Rect r = cells[i]->rect();
            // Row by row: with two columns the fifth cell, i = 4, is column 0 of row 2.
            int col = i % c.expectCols, row = i / c.expectCols;
            EXPECT_FLOAT_EQ(r.w, 200);
            EXPECT_FLOAT_EQ(r.h, 150);
            // Cells repeat every 200 + 100 = 300 units across and every 150 + 50 = 200 down. Rows
            // are measured from the grid's top edge, 100 + 1600 = 1700, by the cell's own top
            // edge, as y grows upwards. The fifth cell in two columns is at x 50 with its top at
            // 1280.
            EXPECT_FLOAT_EQ(r.x, 40 + 10 + col * 300.0f);
            EXPECT_FLOAT_EQ(r.y + r.h, 1700 - 20 - row * 200.0f);
        }
    }
}

TEST(GridLayout, ACellAddedLaterFindsItsPlaceBeforeTheNextHitTest) {
    Ui w;
    Object& grid = w.ui_("grid", {0, 0, 1080, 1920}, nullptr);
    auto& g = grid.add<GridLayoutGroup>();
    g.columns = 2;
    g.cellSize = {540, 540};
    int first = 0, second = 0;
    // The 10 x 10 rectangle is only a placeholder: the grid gives each cell its own place and
    // size.
    w.button("one", {0, 0, 10, 10}, first, &grid);
    w.step();
    // No step follows before the click, so the hit test has to bring the layout up to date first.
    // Left at its 10 x 10 rectangle, the button would be missed; in its cell it covers x 540 to
    // 1080 and y 1380 to 1920.
    w.button("two", {0, 0, 10, 10}, second, &grid);
    w.ui.click(w.scene(), {800, 1700});  // the second cell, top right
    EXPECT_EQ(second, 1);
    EXPECT_EQ(first, 0);
}

}  // namespace
