#pragma once
// The menu's controller: background colour, mode buttons, settings panel and star counter.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
class Button;
class Image;
class Text;
}  // namespace engine

/// The controller of "FirstScene": random background colour, mode buttons, the level grid,
/// settings, leaderboard and achievements panels (shown and hidden by activating their objects),
/// and the coin balance as the player's star count.
class LevelSelectionUI : public engine::Component {
  public:
    /// The level grid panel (carries an image).
    engine::Ref<engine::Object> levelScrollView;
    /// The settings panel (carries an image).
    engine::Ref<engine::Object> settingUI;
    /// The local leaderboard panel (carries an image).
    engine::Ref<engine::Object> leaderboardUI;
    /// The achievements panel (carries an image).
    engine::Ref<engine::Object> achievementUI;
    engine::Ref<engine::Button> btnLevelMode;
    engine::Ref<engine::Button> btnSurvivalMode;
    /// Shown while sound is on.
    engine::Ref<engine::Button> btnSoundOn;
    /// Shown while sound is muted.
    engine::Ref<engine::Button> btnSoundOff;
    /// The music button's caption: "Music: on" or "Music: off", after the music setting.
    engine::Ref<engine::Text> txtMusic;
    engine::Ref<engine::Button> btnSetting;
    engine::Ref<engine::Button> btnLeaderboard;
    engine::Ref<engine::Button> btnAchievement;
    engine::Ref<engine::Button> btnExitLevelChooser;
    engine::Ref<engine::Image> imgStar;
    engine::Ref<engine::Text> txtStar;
    engine::Ref<engine::Text> txtTitle;
    /// Candidate background colours; the last one is never drawn.
    std::vector<engine::Color> colors;
    /// The other list of background colours (the curated ones or the high-contrast ones,
    /// PlayerSettings): a change of the high-contrast setting swaps the two lists.
    std::vector<engine::Color> otherColors;
    /// The captions of the player's settings: "Reduced motion: on" or "... off", and so on.
    engine::Ref<engine::Text> txtReducedMotion;
    engine::Ref<engine::Text> txtHighContrast;
    engine::Ref<engine::Text> txtLargerText;
    /// The question before a reset of progress, and the about panel.
    engine::Ref<engine::Object> resetUI;
    engine::Ref<engine::Object> aboutUI;

    /// Sound buttons follow the mute setting of the sound player, the music caption its music
    /// setting.
    void UpdateSoundButtons();
    /// Tints the grid panel with the background colour and shows it.
    void HandleLevelModeButton();
    void HandleExitLeveScrollView();
    /// Endless mode: sets the game mode and loads "GameScene" (no button sound).
    void HandleSurvivalModeButton();
    /// Tints the settings panel with the background colour and shows it.
    void HandleSettingButton();
    void HandleExitSettingsButton();
    void HandleSoundButton();
    /// Toggles the music setting (the layered music of the scene follows it).
    void HandleMusicButton();
    /// Tints the leaderboard panel with the background colour and shows it.
    void ShowLeaderboardUI();
    void HandleExitLeaderboardButton();
    /// Tints the achievements panel with the background colour and shows it.
    void ShowAchievementUI();
    void HandleExitAchievementButton();
    void HandleReducedMotionButton();
    /// Also gives the menu a background of the other list at once.
    void HandleHighContrastButton();
    void HandleLargerTextButton();
    /// Asks first: shows the reset question.
    void HandleResetProgressButton();
    /// The answer "Reset": progress goes (PlayerSettings::resetProgress) and the menu starts
    /// again from it.
    void HandleConfirmResetButton();
    void HandleCancelResetButton();
    void HandleAboutButton();
    void HandleExitAboutButton();

  protected:
    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

  private:
    /// Shows `panel` tinted with the camera's background colour.
    void showPanel(engine::Object* panel);
};
