#pragma once
// The play scene's local stand-ins for online services: the leaderboard report and the
// screenshot of the end panel.

#include "scenes/SupportExtras.h"

class GameManager;
class GameplayUI;
namespace engine {
class Scene;
}

/// The endless score goes to the leaderboard at game over; the share button saves a picture of
/// the end panel with its share message.
void buildPlayExtras(engine::Scene& scene, GameManager& gameManager, GameplayUI& ui,
                     const SupportExtras& support);
