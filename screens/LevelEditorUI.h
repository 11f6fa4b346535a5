#pragma once
// The level editor's screen: the star countdown of a play-test, its verdict and the retry.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "levels/LevelEditorView.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine
class GameManager;

/// The screen controller of the editor scene. In the editor environment it runs the star
/// countdown from the game manager's star time while the author play-tests the clocks laid
/// out in the scene, and when the test ends it shows the verdict ("FAILED!", "PASSED WITH
/// STAR!" or "PASSED WITHOUT STAR!") and the retry button, which reloads the scene. The
/// verdict counts whole seconds: a test finished during the last second has no star. Outside
/// the editor environment it does nothing. The level store shows a loaded star time through
/// it and hides its star widgets while a level picture is taken.
class LevelEditorUI : public engine::Component, public LevelEditorView {
  public:
    engine::Ref<GameManager> levelEditorGameManager;
    engine::Ref<engine::Button> btnShoot;
    engine::Ref<engine::Button> btnRetry;
    engine::Ref<engine::Image> imgStar;
    /// The star countdown.
    engine::Ref<engine::Text> txtGetStarTime;
    /// The verdict.
    engine::Ref<engine::Text> txtLevelComplete;

    /// The star countdown as a routine for the caller to start.
    engine::Routine CountDownGetStarTime();
    /// The label shows (time - 1) followed by ".99" (8 reads "7.99"); the game manager's star
    /// time is not changed.
    void DisplayGetStarTime(float time) override;
    void ShowStarWidgets(bool shown) override;
    /// Before a test: the label shows this star time as the test starts it (whole seconds
    /// left), the star and label hidden for 0.
    void ShowDraftStarTime(float time);
    /// Loads the active scene again.
    void HandleRetryButton();

    /// Seconds left on the countdown (whole seconds are taken off as they begin).
    float starTimeLeft() const { return getStarTime; }
    /// True once the verdict is shown.
    bool verdictShown() const { return stopCheck; }

  protected:
    void onStart() override;
    void onUpdate() override;

  private:
    bool inEditor() const;

    /// Seconds left on the star countdown.
    float getStarTime = 0.0f;
    bool stopCheck = false;
    bool stopCountTime = false;
};
