#pragma once
// The editor scene "LevelEditor": the field, the editor's screen and the level store, built in
// code.

#include "gameplay/LevelData.h"

namespace engine {
class Runtime;
class Scene;
}  // namespace engine

/// The scene in which an author lays out clocks, play-tests them and stores them: the camera
/// with CameraMovement, a game manager in the LEVEL_EDITOR environment with grid points, walls
/// and templates as in the play scene, the LevelEditorUI screen (shoot, retry, star image,
/// countdown, verdict; the space bar shoots) and the LevelManager level store.
class LevelEditorScene {
  public:
    static constexpr const char* kName = "LevelEditor";

    struct Layout {
        /// The clocks laid out in the scene, in order, and the game manager's star time.
        LevelData level;
        /// True: the game manager takes the clocks and the test starts (the editor's game).
        /// False: the clocks stand still for editing; the game manager and the screen wait
        /// (disabled) and the shoot button is hidden.
        bool testing = true;
        /// False leaves out CameraMovement and its hint line (the prover's runs draw nothing).
        bool cameraPan = true;
    };

    /// Builds the scene's objects into `scene`.
    static void build(engine::Scene& scene, const Layout& layout);
    /// Registers "LevelEditor" with an empty layout; the authoring tool registers its own
    /// builder over it.
    static void registerWith(engine::Runtime& runtime);
};
