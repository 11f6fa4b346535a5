#pragma once
// The replay buttons of the play scene: WATCH on the end panels, the speed while one plays.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Scene;
}  // namespace engine
class GameplayUI;

/// Offers "WATCH" on the level-complete and game-over panels (the play just ended, played
/// again) and, while a replay plays, puts a speed button (1x, 2x) in the shoot button's place:
/// the player has no control of the play, and leaves it with back. Present only in runs that
/// keep replays (a ReplayRecorder on the runtime).
class ReplayControls : public engine::Component {
  public:
    engine::Ref<GameplayUI> screen;
    engine::Ref<engine::Button> btnWatch;
    engine::Ref<engine::Button> btnSpeed;

    /// Adds the controls and their buttons to the play screen's buttons; none without a
    /// ReplayRecorder.
    static void build(engine::Scene& scene, GameplayUI& screen);

  protected:
    void onUpdate() override;
};
