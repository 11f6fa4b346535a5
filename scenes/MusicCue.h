#pragma once
// The scene logic that moves the music cue into the trigger volume the game calls for.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class GameManager;
namespace engine {
class Object;
}

/// On the music cue (an object with a moving 3D trigger collider): every frame it stands the cue
/// in the volume of the layer the game calls for, and the volume's trigger tells the music.
/// Endless: soft, medium from a score of `endlessMedScore`, forte from `endlessForteScore`, stop
/// at game over. Quest: soft, medium once half of the level's clocks are hit, forte with
/// `questForteClocksLeft` clocks left to hit, stop at the end. Without a game manager (the menu)
/// it stays in the soft volume.
class MusicCue : public engine::Component {
  public:
    enum class Layer { Soft, Med, Forte, Stop };

    engine::Ref<GameManager> gameManager;
    engine::Ref<engine::Object> softVolume;
    engine::Ref<engine::Object> medVolume;
    engine::Ref<engine::Object> forteVolume;
    engine::Ref<engine::Object> stopVolume;
    /// Points of an endless game from which the medium and the forte layer play.
    int endlessMedScore = 10;
    int endlessForteScore = 25;
    /// Clocks left to hit in a quest level from which the forte layer plays.
    int questForteClocksLeft = 2;

    /// The layer the game calls for now.
    Layer wanted();

  protected:
    void onUpdate() override;

  private:
    Layer questLayer();
    /// The most clocks seen at once in this game: the level's clocks.
    int questClocks_ = 0;
};
