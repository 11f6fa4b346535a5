/*
 * Runs the screen of a level editor test: it starts the star countdown, waits for the manager to
 * report a loss or a pass, then writes the verdict and offers a retry. onStart and onUpdate do
 * nothing outside the editor environment. The remaining methods let a caller put a star time on
 * the label directly.
 */
#include "screens/LevelEditorUI.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gameplay/GameManager.h"
#include "screens/StarCountdown.h"

namespace {

template <class T>
void setShown(const engine::Ref<T>& widget, bool shown) {
    if (T* w = widget.get()) w->object().setActive(shown);
}

}  // namespace

bool LevelEditorUI::inEditor() const {
    const GameManager* gm = levelEditorGameManager.get();
    return gm && gm->gameEnvironment == GameEnvironment::LEVEL_EDITOR;
}

void LevelEditorUI::onStart() {
    if (!inEditor()) return;
    startRoutine(CountDownGetStarTime());
    setShown(btnShoot, true);
    setShown(btnRetry, false);
    setShown(txtLevelComplete, false);
}

void LevelEditorUI::onUpdate() {
    // After the verdict stopCheck ends these updates, but the frame that sets it still runs to the
    // bottom, so the star widgets get their final state.
    if (!inEditor() || stopCheck) return;
    const GameManager& gm = *levelEditorGameManager;
    if (gm.gameOver || gm.passLevel) {
        stopCheck = true;
        stopCountTime = true;
        setShown(btnShoot, false);
        setShown(btnRetry, true);
        if (txtLevelComplete) {
            if (gm.gameOver)
                txtLevelComplete->text = "FAILED!";
            else
                txtLevelComplete->text =
                    getStarTime > 0.0f ? "PASSED WITH STAR!" : "PASSED WITHOUT STAR!";
        }
        setShown(txtLevelComplete, true);
    }
    // The countdown's step comes later in the frame and writes seconds and hundredths over this
    // while the test runs; after the verdict the label keeps the counter.
    if (getStarTime > 0.0f) {
        setShown(imgStar, true);
        if (txtGetStarTime) txtGetStarTime->text = StarCountdown::secondsText(getStarTime);
    } else {
        setShown(imgStar, false);
        setShown(txtGetStarTime, false);
    }
}

engine::Routine LevelEditorUI::CountDownGetStarTime() {
    // GameplayUI passes its star-lost flag in the null slot; this screen has no resume that would
    // need it.
    return StarCountdown::run({&time(), &getStarTime, &stopCountTime, nullptr,
                               levelEditorGameManager, txtGetStarTime, imgStar});
}

// Shows the first moment of a countdown, with one second already begun: for 5 the text is that of
// 4 followed by ".99".
void LevelEditorUI::DisplayGetStarTime(float time) {
    if (txtGetStarTime) txtGetStarTime->text = StarCountdown::secondsText(time - 1.0f) + ".99";
}

// A draft time of zero or less hides the star and its label.
void LevelEditorUI::ShowDraftStarTime(float time) {
    if (txtGetStarTime) txtGetStarTime->text = StarCountdown::secondsText(time);
    ShowStarWidgets(time > 0.0f);
}

void LevelEditorUI::ShowStarWidgets(bool shown) {
    setShown(txtGetStarTime, shown);
    setShown(imgStar, shown);
}

void LevelEditorUI::HandleRetryButton() { runtime().reloadScene(); }
