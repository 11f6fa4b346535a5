#include "editor/AuthoringPanel.h"

#include "editor/AuthoringTool.h"
#include "editor/EditorSession.h"
#include "engine/core/Runtime.h"
#include "gameplay/ClockController.h"

void AuthoringPanel::onStart() {
    if (!session || session->mode != EditorSession::Mode::Edit) return;
    for (ClockController* clock : scene().findAll<ClockController>())
        AuthoringTool::showStill(*clock);
}

void AuthoringPanel::onUpdate() {
    // A text field has the keyboard: the arrow keys are its own, not the camera's.
    if (textHasKeyboard_) {
        runtime().input().setKey(engine::Key::Left, false);
        runtime().input().setKey(engine::Key::Right, false);
    }
}

void AuthoringPanel::onGui() {}
void AuthoringPanel::drawPanel() {}
void AuthoringPanel::drawRoute() {}
void AuthoringPanel::fieldMouse() {}
void AuthoringPanel::shortcuts() {}
std::optional<engine::Vec2> AuthoringPanel::mouseWorld() const { return std::nullopt; }
