#pragma once
// The in-game screen: level or score labels, the star countdown, the end panels and their buttons.

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "gameplay/StarFlags.h"

namespace engine {
class Object;
class Button;
class Image;
class Text;
}  // namespace engine
class GameManager;

/// The screen controller of "GameScene". It reads the game manager every frame and shows one
/// end panel per game; the last clock hit reads `stopCountTime` (star still running?) and writes
/// both flags (StarFlags). Showing or hiding a widget means activating or deactivating its object.
class GameplayUI : public StarFlags {
  public:
    engine::Ref<GameManager> gameManager;
    engine::Ref<engine::Object> gameButtons;
    engine::Ref<engine::Button> btnShoot;
    engine::Ref<engine::Button> btnRetry;
    engine::Ref<engine::Button> btnNext;
    engine::Ref<engine::Button> btnRetryForStar;
    engine::Ref<engine::Button> btnRetryLastShoot;
    engine::Ref<engine::Button> btnShare;
    engine::Ref<engine::Button> btnBack;
    engine::Ref<engine::Image> imgStar;
    engine::Ref<engine::Image> imgCrown;
    engine::Ref<engine::Text> txtGetStarTime;
    engine::Ref<engine::Text> txtBestScore;
    engine::Ref<engine::Text> txtScore;
    engine::Ref<engine::Text> txtLevel;
    engine::Ref<engine::Text> txtFinalScoreLabel;
    engine::Ref<engine::Text> txtFinalScoreValue;
    engine::Ref<engine::Text> txtLevelComplete;
    engine::Ref<engine::Text> txtRandomText;
    engine::Ref<engine::Object> shareUI;
    engine::Ref<engine::Image> sharedImage;

    /// The star countdown as a routine for the caller to start.
    engine::Routine CountDownGetStarTime();
    /// Loads "FirstScene".
    void HandleBackButton();
    /// Raises `GameManager::levelLoaded` by 1 and loads the active scene again.
    void HandleNextButton();
    /// Loads the active scene again.
    void HandleRetryButton();
    /// Resumes the lost game before the missed shot; offered once per game (see the .cpp).
    void HandleRetryLastShootButton();
    void ShowShareUI() {}
    void HideShareUI();
    void ShareScreenshot() {}
    void ShowRewardedAd() {}

    /// Seconds left on the star countdown (whole seconds are taken off as they begin).
    float starTimeLeft() const { return getStarTime; }
    bool endPanelShown() const { return stopCheck; }

  protected:
    void onStart() override;
    void onUpdate() override;

  private:
    void RetryLastShoot();
    void showGameOverPanel();
    void showLevelCompletePanel();
    std::string randomMessage(const std::vector<std::string>& list);
    void emitPanel(const char* panel) const;

    /// Seconds left on the star countdown.
    float getStarTime = 0.0f;
    bool stopCheck = false;
    // Retry-last-shot is offered at most once per game; a star lost before the miss stays lost.
    bool retryLastShootUsed_ = false;
    bool starLost_ = false;
    engine::RoutineRef countdown_;
};
