#pragma once
// The pause of a game in play: the pause key (Start on a pad) stops it and shows the pause panel.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Object;
}  // namespace engine

class GameManager;

/// On the play screen's canvas. The pause key pauses a game in play: the game's time stands
/// (time scale 0), the game manager is Paused (no shot goes), `shootButton` cannot be pressed (so
/// space, a pad's A, presses the focused button) and `panel` shows over the screen (its Resume
/// first for the focus and the back key). The pause key again, Resume or the back
/// key resume it; Menu leaves for the menu. Nothing pauses before the game plays or over an end
/// panel. The time scale belongs to the run: leaving the scene while paused gives it back.
class PauseMenu : public engine::Component {
  public:
    engine::Ref<GameManager> gameManager;
    engine::Ref<engine::Object> panel;
    engine::Ref<engine::Button> shootButton;

    bool paused() const { return paused_; }
    void pause();
    void resume();
    /// Resumes, then loads the menu.
    void toMenu();

  protected:
    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;

  private:
    bool paused_ = false;
    float scale_ = 1.0f;  ///< the time scale before the pause
};
