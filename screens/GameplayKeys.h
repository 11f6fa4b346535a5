#pragma once
// Keyboard shortcuts of the play scene.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
}

/// Presses the shoot button on the space bar, through the button itself, so a hidden or disabled
/// button stays unpressed (the back key is AndroidBackButtonHandler's).
class GameplayKeys : public engine::Component {
  public:
    engine::Ref<engine::Button> shootButton;

  protected:
    void onUpdate() override;
};
