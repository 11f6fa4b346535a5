#pragma once
// A pressable control of the user interface.

#include <functional>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

/// A pressable control. Presses reach the listeners only while it is interactable and active
/// (and no canvas group above it turns interaction off); a press that reaches it while it is
/// shown but not pressable (a locked level) goes to the refusal listeners instead, so that it
/// can say no. Every press comes through UiSystem: the pointer, UiSystem::press (scripts, bots,
/// tests) or UiSystem::pressByKey.
class Button : public Component {
  public:
    bool interactable = true;

    void addListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void addRefusalListener(std::function<void()> listener) {
        refusalListeners_.push_back(std::move(listener));
    }
    bool pressable() const;
    /// Real time of the last press, for the pressed look.
    double lastPressTime() const { return lastPress_; }
    /// True while the pointer is held down on it.
    bool held() const { return held_; }

    /// Seconds the pressed look lasts after a press.
    static constexpr double kPressedLookSeconds = 0.15;

  private:
    friend class UiSystem;
    /// Runs the listeners in order. Returns false (and runs the refusal listeners instead) when
    /// not pressable.
    bool click();

    std::vector<std::function<void()>> listeners_;
    std::vector<std::function<void()>> refusalListeners_;
    double lastPress_ = -1.0;
    bool held_ = false;
};

}  // namespace engine
