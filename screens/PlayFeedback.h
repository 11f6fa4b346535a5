#pragma once
// What the play screen adds to make each shot felt: sounds, bursts, rising points and the end
// panel's card, star and best-score moments.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"

namespace engine {
class Image;
class Object;
class Text;
}  // namespace engine

class BulletController;
class ClockController;
class GameManager;
class GameplayUI;

/// Watches the game from outside, every frame, and changes nothing in it (in normal play only,
/// not while the editor tries a level out):
/// - a bullet that leaves the arrow plays the sound player's `shoot` sound;
/// - a clock that a bullet makes the new shooting clock gets a burst of `hitBurstTemplate` in
///   its hand's colour and, in endless mode, a "+1" rising from it under `field`;
/// - while an end panel's texts are shown, `card` is shown behind them, as tall as they are;
/// - the level-complete panel shows `starEarned` when the star was earned (not in practice);
/// - the endless game-over panel shows `newBest` (pulsing) when the game beat the best score
///   that stood at its start.
/// `field` is a rectangle over the view (1080 x 1920 canvas units, the camera's view), so that
/// a place in the world maps into it by the camera's viewport.
class PlayFeedback : public engine::Component {
  public:
    engine::Ref<GameManager> gameManager;
    engine::Ref<GameplayUI> screen;
    engine::TemplatePtr hitBurstTemplate;
    engine::Ref<engine::Object> field;
    engine::Ref<engine::Object> card;
    engine::Ref<engine::Object> starEarned;
    engine::Ref<engine::Object> newBest;

  protected:
    void onStart() override;
    void onUpdate() override;

  private:
    void hit(ClockController& clock);
    void rise(engine::Vec3 world, const std::string& text);
    void endPanels();
    /// Fits the card to the panel's texts, star and best-score label that are shown.
    void fitCard(GameplayUI& ui);

    engine::Ref<BulletController> bullet_;
    engine::Ref<ClockController> shooter_;
    bool bulletBefore_ = false;
    int score_ = 0;
    int bestAtStart_ = 0;
    float pulse_ = 0.0f;
};
