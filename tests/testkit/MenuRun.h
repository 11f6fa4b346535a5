#pragma once
// A run of the real menu scene for tests: fixed step and seed, a level table from text,
// presses, keys and pointer gestures in the input step, and a log of sounds and scene loads.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/ui/UiSystem.h"

namespace engine {
class Button;
class Camera;
class Object;
class RectTransform;
class ScrollRect;
class SilentAudio;
class GridLayoutGroup;
}  // namespace engine
class LevelScroller;
class LevelSelectionUI;

/// Level records (two clocks each, star time 30 s) numbered 1..count, in the file's text form.
std::string levelText(int count);

class MenuRun {
  public:
    static constexpr float kDt = 1.0f / 60.0f;

    /// Resets the process-wide values, sets the run-time table to `levels` records and registers
    /// every scene of the game.
    explicit MenuRun(int levels, uint64_t seed = 1);
    ~MenuRun();

    /// Loads "FirstScene" at once: its objects are built, no frame has run.
    void load();
    /// Loads "FirstScene" and runs its first frame (the grid is built, the panels hidden).
    void start();
    void step(int frames = 1);
    /// Taps a button's centre in the next frame's input step, through the pointer's hit test;
    /// the result says why when it was not pressed.
    engine::PressResult press(engine::Button& button);
    /// Holds a key down during the next frame, then releases it.
    void pressKey(engine::Key key);

    engine::Button& button(const std::string& objectName);
    /// The level button labelled `number` (inactive ones too); fails the test when absent.
    engine::Object& levelButton(int number);
    std::vector<engine::Object*> pages();
    LevelScroller& scroller();
    LevelSelectionUI& menu();
    engine::ScrollRect& scrollView();
    engine::RectTransform& content();
    /// Cell width + spacing of the content's grid layout.
    float pageStep();
    engine::Camera& camera();
    engine::SilentAudio& audio();

    engine::Runtime rt;
    engine::UiSystem ui;
    /// "sound:<name>" and "scene:<name>" in the order they happened.
    std::vector<std::string> log;

  private:
    engine::Button* pending_ = nullptr;
    engine::PressResult pressed_;
    std::optional<engine::Key> pendingKey_;
};
