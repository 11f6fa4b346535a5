#include "screens/GameplayKeys.h"

#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"

void GameplayKeys::onUpdate() {
    if (runtime().input().pressed(engine::Key::Space) && shootButton) shootButton->click();
}
