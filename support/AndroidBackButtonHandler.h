#pragma once
// The back key (Escape on a keyboard): presses the screen's topmost way back.

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
}

/// On each press of the back key, presses the first of `backButtons` that can be pressed (shown
/// and interactable), through the button itself; the scene lists them topmost first (a panel's
/// close button before the panel below it).
class AndroidBackButtonHandler : public engine::Component {
  public:
    std::vector<engine::Ref<engine::Button>> backButtons;
    /// Run on a press of the back key when none of `backButtons` can be pressed (nothing is
    /// open to go back from: the menu asks whether to quit).
    std::function<void()> otherwise;

    /// The step back a press of the back key takes; false when the screen has none (its first
    /// screen with no panel open: the platform's own back then leaves the game).
    bool goBack();

  protected:
    void onUpdate() override;
};
