#include "screens/GameplayKeys.h"

#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"

void GameplayKeys::onUpdate() {
    // A key is not a finger: a panel over the shoot button does not stop it (the game state
    // decides whether a shot may go), a hidden or non-interactable one does.
    if (runtime().input().pressed(engine::Key::Space) && shootButton)
        engine::UiSystem::pressByKey(*shootButton);
}
