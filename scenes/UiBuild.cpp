/*
 * Builds interface objects in layers: uiObject and stretched make a child with a rectangle, and
 * the label, image, button and banner builders add components on top of them. Children go into
 * their parent's scene, so only addCanvas needs the scene itself. What comes back is a reference
 * to the new object or its main component, which the caller goes on configuring; a component leads
 * to its object through object(). Nothing here looks for an existing child of the same name, so a
 * second call adds a second object.
 */
#include "scenes/UiBuild.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "gameplay/GameArt.h"
#include "screens/ColorHandler.h"
#include "screens/NoticeBanner.h"
#include "support/Utilities.h"

namespace ui_build {

namespace {

// Canvas units between a button's edge and its caption, on each side.
constexpr float kCaptionMargin = 22.0f;

}  // namespace

engine::Object& addCanvas(engine::Scene& scene) {
    engine::Object& canvas = scene.create("Canvas");
    canvas.add<engine::Canvas>();
    canvas.add<engine::RectTransform>().set({0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    return canvas;
}

engine::Object& addPanel(engine::Object& canvas, const std::string& name) {
    engine::Object& panel = canvas.scene().create(name, &canvas);
    // The pivot at the bottom edge makes the negative height come off the top alone: on a
    // 1920-unit canvas the panel is 1720 high and starts at the bottom. A centred pivot would
    // leave 100 units free at each end instead.
    panel.add<engine::RectTransform>().set({0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f},
                                           {0.0f, -kPanelTopMargin}, {0.5f, 0.0f});
    panel.add<engine::Image>().sprite = GameArt::kImagePanel;
    return panel;
}

engine::Object& uiObject(engine::Object& parent, const std::string& name, engine::Vec2 anchor,
                         engine::Vec2 position, engine::Vec2 size) {
    engine::Object& o = parent.scene().create(name, &parent);
    // Equal anchors keep the rectangle from stretching with its parent, so size is its real size.
    // Y grows upwards: under kTopLeft, a position of {150, -110} lies 150 units right of the
    // corner and 110 below it.
    o.add<engine::RectTransform>().set(anchor, anchor, position, size);
    return o;
}

// The pivot makes no difference while sizeDelta is zero. It decides which sides give way once a
// caller shrinks the rectangle; the default middle trims both sides equally.
engine::Object& stretched(engine::Object& parent, const std::string& name, engine::Vec2 pivot) {
    engine::Object& o = parent.scene().create(name, &parent);
    o.add<engine::RectTransform>().set({0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f},
                                       pivot);
    return o;
}

engine::Text& addLabel(engine::Object& parent, const std::string& name, engine::Vec2 anchor,
                       engine::Vec2 position, engine::Vec2 size, const std::string& text,
                       int fontSize, engine::TextAlign align) {
    engine::Object& o = uiObject(parent, name, anchor, position, size);
    auto& label = o.add<engine::Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.alignment = align;
    label.bold = true;
    return label;
}

engine::Text& addOutlinedLabel(engine::Object& parent, const std::string& name, engine::Vec2 anchor,
                               engine::Vec2 position, engine::Vec2 size, const std::string& text,
                               int fontSize, engine::TextAlign align) {
    engine::Text& label = addLabel(parent, name, anchor, position, size, text, fontSize, align);
    label.object().add<engine::Outline>();
    return label;
}

engine::Image& addImage(engine::Object& parent, const std::string& name, engine::Vec2 anchor,
                        engine::Vec2 position, engine::Vec2 size, const char* sprite,
                        engine::Color color) {
    engine::Object& o = uiObject(parent, name, anchor, position, size);
    auto& image = o.add<engine::Image>();
    image.sprite = sprite;
    image.color = color;
    return image;
}

engine::Button& addButton(engine::Object& parent, const std::string& name, engine::Vec2 anchor,
                          engine::Vec2 position, engine::Vec2 size, const std::string& caption,
                          int fontSize, engine::Color color, engine::Color textColor,
                          PressSound sound) {
    engine::Object& o = uiObject(parent, name, anchor, position, size);
    auto& image = o.add<engine::Image>();
    image.sprite = GameArt::kImageButton;
    image.color = color;
    o.add<engine::Shadow>();
    auto& button = o.add<engine::Button>();
    // Added before the button is returned, so the click comes ahead of whatever the caller
    // attaches. The service is looked up at each press rather than captured, and a press without
    // one is silent.
    if (sound == PressSound::Click)
        button.addListener([] {
            if (Brenvik::Utilities* u = Brenvik::Utilities::Instance().get()) u->PlayButtonSound();
        });
    // The caption keeps clear of the rounded ends: a label that would reach them shrinks.
    engine::Object& label = stretched(o, "Text");
    // Twice the margin, because sizeDelta is the total taken from the parent's width: a button 240
    // wide leaves 196 for its caption.
    label.get<engine::RectTransform>()->sizeDelta = {-kCaptionMargin * 2.0f, 0.0f};
    auto& text = label.add<engine::Text>();
    text.text = caption;
    text.fontSize = fontSize;
    text.color = textColor;
    text.bold = true;
    return button;
}

engine::Button& addMenuButton(engine::Object& parent, const std::string& name, engine::Vec2 anchor,
                              engine::Vec2 position, engine::Vec2 size, const std::string& caption,
                              int fontSize, std::function<void()> onPress, PressSound sound) {
    engine::Button& button = addButton(parent, name, anchor, position, size, caption, fontSize,
                                       kButtonColor, engine::Color::white(), sound);
    button.addListener(std::move(onPress));
    // Relies on addButton naming the caption's child "Text"; rename both together. ColorHandler
    // then replaces the white passed above.
    button.object().findChild("Text")->add<ColorHandler>();
    return button;
}

engine::Object& addNoticeBanner(engine::Object& canvas, engine::Vec2 anchor,
                                engine::Vec2 position) {
    const engine::Vec2 size{1040.0f, 150.0f};
    // The holder carries NoticeBanner and the strip is a child of its own, so the strip can be
    // hidden while the component's object stays active.
    engine::Object& holder = uiObject(canvas, "noticeBanner", anchor, position, size);
    engine::Object& panel = stretched(holder, "panel");
    auto& strip = panel.add<engine::Image>();
    strip.color = engine::Color::hex(0x202020, 0.9f);
    // Keeps the strip's image from catching presses meant for what lies beneath it.
    strip.raycastTarget = false;
    engine::Object& text = stretched(panel, "txtNotice");
    // Leaves 20 units free at the left and right and 5 above and below, so the text has 1000 x 140
    // of the 1040 x 150 strip.
    text.get<engine::RectTransform>()->sizeDelta = {-40.0f, -10.0f};
    auto& label = text.add<engine::Text>();
    label.fontSize = 34;
    label.wrap = true;
    auto& banner = holder.add<NoticeBanner>();
    banner.panel = &panel;
    banner.label = &label;
    return holder;
}

}  // namespace ui_build
