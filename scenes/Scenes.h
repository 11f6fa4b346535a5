#pragma once
// Every scene of the game, registered with a run.

namespace engine {
class Runtime;
}

/// Registers "FirstScene" (menu), "GameScene" (play) and the editor scene with the run; each
/// sets the game's sprites on it.
void registerScenes(engine::Runtime& runtime);
/// The scene a run starts in when none is named.
const char* defaultSceneName();
