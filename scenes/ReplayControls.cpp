/*
 * Puts two replay buttons on the play screen and decides each frame which of them is shown. The
 * buttons act on the runtime's ReplayRecorder and on the window's speed setting, while the update
 * reads both back to set visibility and caption.
 */
#include "scenes/ReplayControls.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/WindowControl.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "scenes/ReplayRecorder.h"
#include "scenes/UiBuild.h"
#include "screens/GameplayUI.h"

namespace {

// Called every frame, so the object is switched only when its state differs; an empty Ref is
// ignored.
void setShown(engine::Ref<engine::Button>& button, bool shown) {
    if (button && button->object().activeSelf() != shown) button->object().setActive(shown);
}

void setCaption(engine::Button& button, const std::string& caption) {
    if (auto* text = button.object().getInChildren<engine::Text>(); text && text->text != caption)
        text->text = caption;
}

}  // namespace

void ReplayControls::build(engine::Scene& scene, GameplayUI& screen) {
    engine::Runtime& rt = scene.runtime();
    ReplayRecorder* recorder = ReplayRecorder::of(rt);
    // Without a recorder or a parent for the buttons nothing is created, so no component runs for
    // nothing.
    if (!recorder || !screen.gameButtons) return;
    auto& controls = scene.create("ReplayControls").add<ReplayControls>();
    controls.screen = &screen;
    engine::Object& buttons = *screen.gameButtons;
    // Below SHARE on both end panels; over the field's top while a replay plays (the shoot
    // button stays: the replay presses it).
    controls.btnWatch = &ui_build::addButton(buttons, "btnWatch", ui_build::kMiddle,
                                             {0.0f, -660.0f}, {560.0f, 150.0f}, "WATCH", 72,
                                             ui_build::kButtonColor, ui_build::kButtonTextColor);
    controls.btnSpeed =
        &ui_build::addButton(buttons, "btnSpeed", ui_build::kTop, {0.0f, -330.0f}, {560.0f, 150.0f},
                             "REPLAY 1x", 64, ui_build::kButtonColor, ui_build::kButtonTextColor);
    controls.btnWatch->object().setActive(false);
    controls.btnSpeed->object().setActive(false);
    // The recorder is looked up again at the press. A missing last play, or one the recorder
    // refuses, makes the press do nothing.
    controls.btnWatch->addListener([&rt] {
        ReplayRecorder* r = ReplayRecorder::of(rt);
        if (r && r->lastPlay() && r->refusal(*r->lastPlay()).empty()) r->watch(*r->lastPlay());
    });
    // Only the shared speed value changes here; the next update writes the matching caption.
    controls.btnSpeed->addListener([&rt] {
        int& speed = rt.service<engine::WindowControl>().speed;
        speed = speed == 1 ? 2 : 1;
    });
}

void ReplayControls::onUpdate() {
    ReplayRecorder* recorder = ReplayRecorder::of(runtime());
    if (!recorder || !screen) return;
    const bool ended = screen->endPanelShown();
    // The end panel wins over a running replay, so WATCH and the speed button are never shown
    // together.
    const bool watching = recorder->watching() && !ended;
    setShown(btnWatch, ended && recorder->lastPlay().has_value());
    setShown(btnSpeed, watching);
    if (watching && btnSpeed)
        setCaption(*btnSpeed, runtime().service<engine::WindowControl>().speed == 2 ? "REPLAY 2x"
                                                                                    : "REPLAY 1x");
}
