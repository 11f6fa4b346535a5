#pragma once
// The authoring tool's state for one run: the draft level and everything about it that must
// outlive a reload of the editor scene.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "editor/DraftHistory.h"
#include "editor/DraftProof.h"
#include "gameplay/GameTypes.h"
#include "gameplay/LevelData.h"

namespace engine {
class Runtime;
class Scene;
}  // namespace engine

/// The draft lives here, not in the scene and not in the level file: a play-test reloads the
/// scene (retry does it again), and the scene is built from the draft each time. One session
/// per run, held by the scene builder it installs and by the editor scene's panel.
class EditorSession {
  public:
    enum class Mode {
        Edit,  ///< the clocks stand still and the author lays them out
        Test,  ///< the editor's game plays the draft
    };

    /// The draft: its clocks in order and its star time (the level number is unused).
    LevelData draft;
    DraftHistory history;
    Mode mode = Mode::Edit;
    /// Index of the selected clock, or -1.
    int selected = -1;
    /// The level the draft was loaded from or last saved as: Ctrl+S overwrites it.
    std::optional<int> loadedLevel;
    /// The level file and picture folder of the commands (absolute); empty: the project's.
    std::string levelFile;
    std::string pictureFolder;
    /// What the last command did, or why not.
    std::string status;
    DraftProof proof;
    /// The draft when a continuous edit (a drag, a slider) began: its changes make one undo
    /// step when it ends.
    std::optional<LevelData> gestureStart;

    /// A save or overwrite whose picture waits for the end of its frame: the record and its
    /// picture are one, so the level file as it was is kept to be put back if the picture
    /// fails.
    struct UnfinishedStore {
        int level = 0;
        std::string refusal;  ///< "not saved", "level 3 not overwritten"
        std::string file;
        std::optional<std::string> bytes;  ///< none: there was no file
        std::optional<int> loadedLevel;    ///< the session's loaded level before the store
        uint64_t frame = 0;                ///< the run's frame when it was stored
    };
    std::optional<UnfinishedStore> unfinished;
    /// The picture of `level` was written (`failure` "") or not (why) at the end of `frame`:
    /// an unfinished store of that level from this frame or the one before (a command between
    /// frames) is done, or taken back with the level file put back as it was and the author
    /// told so in the status. One older than that lost its picture to a reload and is dropped.
    void pictureDone(int level, const std::string& failure, uint64_t frame);

    // Panel settings.
    ClockType placeKind = ClockType::NORMAL;
    bool snapToGrid = true;
    bool showReach = false;

    /// The proof plays drafts with this solver (none: "no solver in this run").
    explicit EditorSession(DraftProof::Solver proofSolver = nullptr);

    /// Makes the commands use this level file (absolute) and this picture folder; with no
    /// folder, the pictures of a level file other than the project's go to "Screenshots"
    /// beside it, so that they never replace the pictures of the project's levels.
    void useFiles(const std::string& levelFile, const std::string& pictureFolder,
                  const std::string& projectLevelFile);

    /// Registers the editor scene "LevelEditor" with the run, built from this session's draft
    /// (still in Edit mode, playing in Test mode) with the authoring panel.
    static void install(engine::Runtime& runtime, const std::shared_ptr<EditorSession>& session);
    /// The session of a loaded editor scene, or null.
    static EditorSession* of(const engine::Scene& scene);
};
