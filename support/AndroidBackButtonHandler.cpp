#include "support/AndroidBackButtonHandler.h"

#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"

void AndroidBackButtonHandler::onUpdate() {
    if (!runtime().input().pressed(engine::Key::Escape)) return;
    for (const engine::Ref<engine::Button>& button : backButtons)
        if (button && button->pressable()) {
            button->click();
            return;
        }
}
