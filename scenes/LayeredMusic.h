#pragma once
// The layered music of a scene: mixer, player, the four trigger volumes and the music cue.

class GameManager;
namespace engine {
class Scene;
}

/// Adds the music to a scene: the cue follows `gameManager`'s game, or stays soft without one.
void buildLayeredMusic(engine::Scene& scene, GameManager* gameManager);
