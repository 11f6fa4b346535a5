/*
 * Runs the menu: picks a background colour at creation, hides the panels at start, then copies the
 * sound state, stored settings and coin balance into the labels every frame. Because of that
 * polling, the setting handlers change the stored value and leave the captions to the next update.
 * Panels open through one helper that tints them from the camera, so the camera's background
 * colour is the state that the panels and the contrast switch share.
 */
#include "screens/LevelSelectionUI.h"

#include <string>
#include <utility>

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Text.h"
#include "gameplay/GameManager.h"
#include "gameplay/ListPick.h"
#include "screens/LevelScroller.h"
#include "screens/PlayerSettings.h"
#include "support/CoinManager.h"
#include "support/SoundManager.h"

void LevelSelectionUI::onCreate() {
    engine::Camera* camera = engine::Camera::main(scene());
    // The empty test must stay ahead of the pick below, which indexes into the list.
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
    if (resetUI) resetUI->setActive(false);
    if (aboutUI) aboutUI->setActive(false);
}

void LevelSelectionUI::onUpdate() {
    UpdateSoundButtons();
    if (txtStar)
        if (Brenvik::CoinManager* coins = Brenvik::CoinManager::Instance().get())
            txtStar->text = std::to_string(coins->Coins());
}

// Without a sound player the flags fall back to the unmuted case: the on button shows and the
// caption reads "Music: on".
void LevelSelectionUI::UpdateSoundButtons() {
    Brenvik::SoundManager* sound = Brenvik::SoundManager::Instance().get();
    const bool muted = sound && sound->IsMuted();
    if (btnSoundOn) btnSoundOn->object().setActive(!muted);
    if (btnSoundOff) btnSoundOff->object().setActive(muted);
    if (txtMusic) txtMusic->text = sound && sound->IsMusicOff() ? "Music: off" : "Music: on";
    const engine::Prefs& prefs = runtime().prefs();
    // Takes a raw pointer so that a label left unset is skipped. With 1 stored under its key,
    // "Larger text" becomes "Larger text: on".
    const auto caption = [&prefs](engine::Text* text, const char* name, const char* key) {
        if (text)
            text->text = std::string(name) + (PlayerSettings::on(prefs, key) ? ": on" : ": off");
    };
    caption(txtReducedMotion.get(), "Reduced motion", PlayerSettings::REDUCED_MOTION_KEY);
    caption(txtHighContrast.get(), "High contrast", PlayerSettings::HIGH_CONTRAST_KEY);
    caption(txtLargerText.get(), "Larger text", PlayerSettings::LARGER_TEXT_KEY);
}

// The tint is read at each opening, so a panel follows a background that changed since it was last
// shown. Without an image or a camera it opens in the colour it already has.
void LevelSelectionUI::showPanel(engine::Object* panel) {
    if (!panel) return;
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
    // The mode is static, so it outlives this scene; it is set ahead of the load for the next
    // scene to find.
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

void LevelSelectionUI::HandleReducedMotionButton() {
    PlayerSettings::toggle(runtime(), PlayerSettings::REDUCED_MOTION_KEY);
}

// The toggle and the swap go together, even when there is no camera, so that `colors` stays in
// step with the stored setting; a second press swaps the lists back.
void LevelSelectionUI::HandleHighContrastButton() {
    PlayerSettings::toggle(runtime(), PlayerSettings::HIGH_CONTRAST_KEY);
    std::swap(colors, otherColors);
    engine::Camera* camera = engine::Camera::main(scene());
    const std::vector<engine::Color>& list = colors;
    if (!camera || list.empty()) return;
    // What was drawn in the old background colour (the grid's numbers, an open panel) follows.
    const engine::Color before = camera->backgroundColor;
    // The old colour has to be saved before this overwrites it, since the three passes below
    // search for it.
    camera->backgroundColor = list[ListPick::index(random(), list.size())];
    const engine::Color after = camera->backgroundColor;
    scene().forEach<engine::Image>(
        [&](engine::Image* image) {
            // Equal colour is the sole test: an image in exactly the old background colour is
            // recoloured whatever its role, and the others keep theirs.
            if (image->color == before) image->color = after;
        },
        true);
    scene().forEach<engine::Text>(
        [&](engine::Text* text) {
            if (text->color == before) text->color = after;
        },
        true);
    scene().forEach<engine::Outline>(
        [&](engine::Outline* outline) {
            if (outline->effectColor == before) outline->effectColor = after;
        },
        true);
}

void LevelSelectionUI::HandleLargerTextButton() {
    PlayerSettings::toggle(runtime(), PlayerSettings::LARGER_TEXT_KEY);
}

void LevelSelectionUI::HandleResetProgressButton() { showPanel(resetUI.get()); }

// Progress is cleared before the load because the menu's grid reads it while being built; the keys
// that the reset spares survive.
void LevelSelectionUI::HandleConfirmResetButton() {
    PlayerSettings::resetProgress(runtime().prefs());
    // The grid opens at its first page and is built again from no progress.
    LevelScroller::anchoredPositionX = 0.0f;
    runtime().loadScene("FirstScene");
}

void LevelSelectionUI::HandleCancelResetButton() {
    if (resetUI) resetUI->setActive(false);
}

void LevelSelectionUI::HandleAboutButton() { showPanel(aboutUI.get()); }

void LevelSelectionUI::HandleExitAboutButton() {
    if (aboutUI) aboutUI->setActive(false);
}
