#pragma once
// The menu scene "FirstScene", built in code.

namespace engine {
class Runtime;
class Scene;
}  // namespace engine

/// Registers "FirstScene" with the run: the services (kept across loads), the main camera, and
/// the menu canvas with its level grid and settings panels.
void registerFirstScene(engine::Runtime& runtime);
/// Builds the scene's objects into `scene` (what the registered builder does).
void buildFirstScene(engine::Scene& scene);
