#pragma once
// The component framework and the state machines placed in the game's scenes.

namespace engine {
class Object;
class Scene;
}  // namespace engine
class GameplayUI;

/// The framework's services of every scene: the system (kept for the run), the session with
/// the games-played counter (play scene) and the run's identity.
void addFrameworkServices(engine::Scene& scene, bool countGames);

/// "FirstScene": the services above (no counting), a clock turning above the title, the idle hint
/// of the level panel ("Tap a level to play" after a few seconds without a drag), the full-screen
/// button on desktops.
void addMenuFramework(engine::Scene& scene, engine::Object& canvas, engine::Object& levelPanel);

/// "GameScene": in endless mode the elapsed-time machine (label "01:15" of the game's own time,
/// stopped by the game-over panel, which it then fades in) and its starting values. Without a
/// usable machine file the panel is shown without the fade.
void addPlayMachines(engine::Scene& scene, GameplayUI& screen);
