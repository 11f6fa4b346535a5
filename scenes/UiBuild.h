#pragma once
// Builders of interface objects for the scenes: the canvas, rectangles, labels, images, buttons.

#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {
class Object;
class Scene;
}  // namespace engine

/// Positions and sizes are in canvas units of the 1080 x 1920 reference; `anchor` is both
/// anchors of the rectangle (a point of the parent's rectangle, 0..1).
namespace ui_build {

inline constexpr engine::Vec2 kTopLeft{0.0f, 1.0f};
inline constexpr engine::Vec2 kTop{0.5f, 1.0f};
inline constexpr engine::Vec2 kTopRight{1.0f, 1.0f};
inline constexpr engine::Vec2 kMiddle{0.5f, 0.5f};
inline constexpr engine::Vec2 kBottom{0.5f, 0.0f};

/// The buttons of every screen: white, captions dark (or in the background colour on the menu).
inline constexpr engine::Color kButtonColor = engine::Color::hex(0xF5F5F5);
inline constexpr engine::Color kButtonTextColor = engine::Color::hex(0x1B1B1B);
/// The shoot button, the star and the crown.
inline constexpr engine::Color kGoldColor = engine::Color::hex(0xFFD23F);

/// Canvas units the menu's panels leave clear at the top, for the star counter.
inline constexpr float kPanelTopMargin = 200.0f;

/// The scene's canvas: a root object "Canvas" whose rectangle fills the screen.
engine::Object& addCanvas(engine::Scene& scene);
/// A menu panel (level grid, settings, leaderboard, achievements) with its backdrop: it covers
/// the menu below the star counter, over the whole height of a tall screen.
engine::Object& addPanel(engine::Object& canvas, const std::string& name);

/// A child with a rectangle at `anchor`.
engine::Object& uiObject(engine::Object& parent, const std::string& name, engine::Vec2 anchor,
                         engine::Vec2 position, engine::Vec2 size);
/// A child whose rectangle fills its parent's.
engine::Object& stretched(engine::Object& parent, const std::string& name,
                          engine::Vec2 pivot = kMiddle);
/// A bold label.
engine::Text& addLabel(engine::Object& parent, const std::string& name, engine::Vec2 anchor,
                       engine::Vec2 position, engine::Vec2 size, const std::string& text,
                       int fontSize, engine::TextAlign align = engine::TextAlign::MiddleCenter);
/// A bold label with an outline, so that it reads on every background colour of the play field.
engine::Text& addOutlinedLabel(engine::Object& parent, const std::string& name, engine::Vec2 anchor,
                               engine::Vec2 position, engine::Vec2 size, const std::string& text,
                               int fontSize,
                               engine::TextAlign align = engine::TextAlign::MiddleCenter);
engine::Image& addImage(engine::Object& parent, const std::string& name, engine::Vec2 anchor,
                        engine::Vec2 position, engine::Vec2 size, const char* sprite,
                        engine::Color color);
/// Whether a press of the button plays the sound player's button sound (a shoot button has a
/// sound of its own, made when the shot is fired).
enum class PressSound { Click, None };

/// A button named `name`: an image and the button on one object, its bold caption in a child
/// "Text" that fills it. Its first listener plays the button sound, unless told not to.
engine::Button& addButton(engine::Object& parent, const std::string& name, engine::Vec2 anchor,
                          engine::Vec2 position, engine::Vec2 size, const std::string& caption,
                          int fontSize, engine::Color color, engine::Color textColor,
                          PressSound sound = PressSound::Click);
/// A menu button (addButton, white) whose caption follows the background colour (ColorHandler);
/// a press runs `onPress`.
engine::Button& addMenuButton(engine::Object& parent, const std::string& name, engine::Vec2 anchor,
                              engine::Vec2 position, engine::Vec2 size, const std::string& caption,
                              int fontSize, std::function<void()> onPress,
                              PressSound sound = PressSound::Click);

/// The player notice banner (NoticeBanner): a dark strip with one wrapped line of text, shown
/// while there is a notice. Add it last, so that it is drawn above the screen's panels.
engine::Object& addNoticeBanner(engine::Object& canvas, engine::Vec2 anchor, engine::Vec2 position);

}  // namespace ui_build
