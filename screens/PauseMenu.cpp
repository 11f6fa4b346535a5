/*
 * Switches a running game between playing and paused, keeping the earlier time scale in `scale_`
 * so that resuming, or destruction while paused, can put it back.
 */
#include "screens/PauseMenu.h"

#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "gameplay/GameManager.h"

void PauseMenu::onStart() {
    if (panel) panel->setActive(false);
}

void PauseMenu::onUpdate() {
    if (!runtime().input().pressed(engine::Key::Pause)) return;
    if (paused_)
        resume();
    else
        pause();
}

void PauseMenu::pause() {
    GameManager* gm = gameManager.get();
    // A second call must stop here: it would save the zero scale as the one to restore.
    if (paused_ || !gm || gm->gameState() != GameState::Playing) return;
    paused_ = true;
    gm->SetPaused(true);
    scale_ = time().timeScale();
    runtime().time().setTimeScale(0.0f);
    if (shootButton) shootButton->interactable = false;
    if (panel) panel->setActive(true);
}

void PauseMenu::resume() {
    if (!paused_) return;
    paused_ = false;
    runtime().time().setTimeScale(scale_);
    if (GameManager* gm = gameManager.get()) gm->SetPaused(false);
    if (shootButton) shootButton->interactable = true;
    if (panel) panel->setActive(false);
}

void PauseMenu::toMenu() {
    // Gives the time scale back before the menu loads; does nothing when not paused.
    resume();
    if (runtime().hasScene("FirstScene")) runtime().loadScene("FirstScene");
}

void PauseMenu::onDestroy() {
    if (paused_) runtime().time().setTimeScale(scale_);
}
