#include "screens/GameplayKeys.h"

#include "engine/core/Runtime.h"
#include "engine/ui/Widgets.h"

void GameplayKeys::onUpdate() {
    engine::Input& input = runtime().input();
    if (input.pressed(engine::Key::Space) && shootButton) shootButton->click();
    if (input.pressed(engine::Key::Escape) && backButton) backButton->click();
}
