#pragma once
// The immediate-mode interface: text labels placed by components in their onGui step.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Text.h"

namespace engine {

class Runtime;

/// How a label looks; `fontSize` is in screen points.
struct GuiStyle {
    int fontSize = 16;
    Color normalTextColor = Color::white();
    TextAlign alignment = TextAlign::UpperLeft;
};

/// One label of a frame.
struct GuiLabel {
    Rect rect;
    std::string text;
    GuiStyle style;
};

/// Labels are called for from onGui, in screen points of the game's view: origin at the
/// view's top left, y down, `screenWidth()` x `screenHeight()` points (the window's view, or
/// 540 x 960 when there is no window). The window draws them with Dear ImGui; every backend
/// records them, so tests can read a frame's labels. One run draws at a time.
class Gui {
  public:
    static void label(const Rect& screenRect, const std::string& text, const GuiStyle& style);
    static void label(const Rect& screenRect, const std::string& text) {
        label(screenRect, text, GuiStyle{});
    }

    static float screenWidth();
    static float screenHeight();
    /// Where the view's top left corner stands in the window, in window points ((0, 0) when
    /// there is no window): a tool drawing with Dear ImGui places its shapes from it.
    static Vec2 screenOrigin();

    /// What a backend does with each label as it comes (besides recording it).
    using Sink = std::function<void(const GuiLabel&)>;
    /// Starts a frame's pass: the recorded labels are cleared.
    static void beginFrame(Vec2 screenSize, Sink sink = {}, Vec2 screenOrigin = {});
    static void endFrame();
    /// The labels of the current pass, or of the last one once it has ended.
    static const std::vector<GuiLabel>& labels();
    /// The whole pass for runs without a window: the scene's onGui steps, recorded.
    static void recordPass(Runtime& runtime, Vec2 screenSize = {540, 960});
};

}  // namespace engine
