#include "support/AndroidBackButtonHandler.h"

#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"

void AndroidBackButtonHandler::onUpdate() {
    if (runtime().input().pressed(engine::Key::Escape) && !goBack() && otherwise) otherwise();
}

bool AndroidBackButtonHandler::goBack() {
    // The first back button that can be pressed: the topmost open panel's, else the screen's.
    for (const engine::Ref<engine::Button>& button : backButtons)
        if (button && engine::UiSystem::pressByKey(*button).pressed()) return true;
    return false;
}
