#pragma once
// The play scene "GameScene", built in code.

namespace engine {
class Runtime;
class Scene;
}  // namespace engine

/// Registers "GameScene" with the run: camera, game manager with its grid points, walls,
/// templates, gameplay screen, keyboard shortcuts and the services (which remove themselves when
/// an earlier scene already made them).
void registerGameScene(engine::Runtime& runtime);
/// Builds the scene's objects into `scene` (what the registered builder does).
void buildGameScene(engine::Scene& scene);
