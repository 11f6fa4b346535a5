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
/// records them, so tests can read a frame's labels. Each run has its own (Gui::of), so runs
/// on several threads draw at once.
class Gui {
  public:
    /// The run's immediate-mode interface (one per runtime).
    static Gui& of(Runtime& runtime);

    void label(const Rect& screenRect, const std::string& text, const GuiStyle& style);
    void label(const Rect& screenRect, const std::string& text) {
        label(screenRect, text, GuiStyle{});
    }

    float screenWidth() const { return screen_.x; }
    float screenHeight() const { return screen_.y; }
    /// Where the view's top left corner stands in the window, in window points ((0, 0) when
    /// there is no window): a tool drawing with Dear ImGui places its shapes from it.
    Vec2 screenOrigin() const { return origin_; }

    /// What a backend does with each label as it comes (besides recording it).
    using Sink = std::function<void(const GuiLabel&)>;
    /// Starts a frame's pass: the recorded labels are cleared.
    void beginFrame(Vec2 screenSize, Sink sink = {}, Vec2 screenOrigin = {});
    void endFrame();
    /// The labels of the current pass, or of the last one once it has ended.
    const std::vector<GuiLabel>& labels() const { return labels_; }
    /// The whole pass for runs without a window: the scene's onGui steps, recorded in the
    /// run's interface.
    static Gui& recordPass(Runtime& runtime, Vec2 screenSize = {540, 960});

  private:
    Vec2 screen_{540, 960};
    Vec2 origin_;
    Sink sink_;
    std::vector<GuiLabel> labels_;
    bool inPass_ = false;
};

}  // namespace engine
