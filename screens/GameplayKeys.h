#pragma once
// Keyboard shortcuts of the play scene.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
}

/// Presses the shoot button on the space bar and the back button on Escape, through the buttons
/// themselves, so a hidden or disabled button stays unpressed.
class GameplayKeys : public engine::Component {
  public:
    engine::Ref<engine::Button> shootButton;
    engine::Ref<engine::Button> backButton;

  protected:
    void onUpdate() override;
};
