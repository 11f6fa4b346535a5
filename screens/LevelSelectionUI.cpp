/*
 * Drives the menu: onCreate picks the camera's background colour, onStart hides the panels, and
 * the handlers show or hide them one at a time. Panels are independent, so opening one does not
 * close another. Sound buttons, music caption and star count are polled in onUpdate, which is why
 * the sound and music handlers only toggle the setting and leave the widgets alone.
 */
#include "screens/LevelSelectionUI.h"

#include <string>

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gameplay/GameManager.h"
#include "gameplay/ListPick.h"
#include "support/CoinManager.h"
#include "support/SoundManager.h"

// The colour is set on the camera itself, the single place from which showPanel and the level grid
// take it. They read it later, so it has to be settled early.
void LevelSelectionUI::onCreate() {
    engine::Camera* camera = engine::Camera::main(scene());
    if (colors.empty() || !camera) {
        engine::Log::shared().warning(
            "MENU: no background colours or no main camera; the background keeps its colour");
        return;
    }
    camera->backgroundColor = colors[ListPick::index(random(), colors.size())];
}

void LevelSelectionUI::onStart() {
    if (levelScrollView) levelScrollView->setActive(false);
    if (settingUI) settingUI->setActive(false);
    if (leaderboardUI) leaderboardUI->setActive(false);
    if (achievementUI) achievementUI->setActive(false);
}

void LevelSelectionUI::onUpdate() {
    UpdateSoundButtons();
    if (txtStar)
        if (Brenvik::CoinManager* coins = Brenvik::CoinManager::Instance().get())
            txtStar->text = std::to_string(coins->Coins());
}

void LevelSelectionUI::UpdateSoundButtons() {
    Brenvik::SoundManager* sound = Brenvik::SoundManager::Instance().get();
    // With no sound player the menu counts as not muted, so the "on" button and "Music: on" are
    // shown.
    const bool muted = sound && sound->IsMuted();
    if (btnSoundOn) btnSoundOn->object().setActive(!muted);
    if (btnSoundOff) btnSoundOff->object().setActive(muted);
    if (txtMusic) txtMusic->text = sound && sound->IsMusicOff() ? "Music: off" : "Music: on";
}

void LevelSelectionUI::showPanel(engine::Object* panel) {
    if (!panel) return;
    // The tint is applied at every opening, so the panel matches the camera's current colour. A
    // panel without an image, or a scene without a main camera, still opens, just untinted.
    if (auto* image = panel->get<engine::Image>())
        if (engine::Camera* camera = engine::Camera::main(scene()))
            image->color = camera->backgroundColor;
    panel->setActive(true);
}

void LevelSelectionUI::HandleLevelModeButton() { showPanel(levelScrollView.get()); }

void LevelSelectionUI::HandleExitLeveScrollView() {
    if (levelScrollView) levelScrollView->setActive(false);
}

void LevelSelectionUI::HandleSurvivalModeButton() {
    // Set before the load so that the mode is in place for the new scene. levelLoaded keeps its
    // earlier value, as only the level buttons write it here.
    GameManager::gameMode = GameMode::Endless;
    runtime().loadScene("GameScene");
}

void LevelSelectionUI::HandleSettingButton() { showPanel(settingUI.get()); }

void LevelSelectionUI::HandleExitSettingsButton() {
    if (settingUI) settingUI->setActive(false);
}

void LevelSelectionUI::ShowLeaderboardUI() { showPanel(leaderboardUI.get()); }

void LevelSelectionUI::HandleExitLeaderboardButton() {
    if (leaderboardUI) leaderboardUI->setActive(false);
}

void LevelSelectionUI::ShowAchievementUI() { showPanel(achievementUI.get()); }

void LevelSelectionUI::HandleExitAchievementButton() {
    if (achievementUI) achievementUI->setActive(false);
}

void LevelSelectionUI::HandleSoundButton() {
    if (Brenvik::SoundManager* sound = Brenvik::SoundManager::Instance().get()) sound->ToggleMute();
}

void LevelSelectionUI::HandleMusicButton() {
    if (Brenvik::SoundManager* sound = Brenvik::SoundManager::Instance().get())
        sound->ToggleMusic();
}
