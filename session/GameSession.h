#pragma once
// One configured run of the game: its Runtime, store, resources, scenes and event output.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "RunOptions.h"
#include "editor/DraftProof.h"
#include "engine/core/Runtime.h"
#include "engine/io/Resources.h"
#include "engine/prefs/Prefs.h"

class EditorSession;

/// A setting the session cannot honour (unknown scene, unreadable store or level file): the run
/// stops with this message before the first frame.
class SessionError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// The main camera's view (the field: background, walls if shown, clocks) as PNG bytes of
/// width x height, drawn offscreen; empty when it cannot be drawn. The level pictures.
std::vector<uint8_t> fieldPicture(engine::Runtime& runtime, int width, int height);

/// Builds the Runtime the way the program runs it: the preference store of the data directory
/// (in memory, with a player notice, when that file cannot be used; store errors during the run
/// become notices and `storeError` events),
/// the project's resources, every scene registered, the mode and level chosen, events written
/// as JSON lines. Throws SessionError. A program that opens its store itself (the browser's)
/// passes it in; the options' data directory is then not used. The editor's live proof plays
/// drafts with `proofSolver` (the level tools' DraftSolver::solve where the program has them).
class GameSession {
  public:
    explicit GameSession(const RunOptions& options, std::unique_ptr<engine::Prefs> prefs = nullptr,
                         DraftProof::Solver proofSolver = nullptr);
    ~GameSession();

    /// The game's files where DataLocation finds them (TICKSHOT_ROOT, the installed data, or a
    /// project tree). Throws SessionError when there are none.
    static engine::Resources findResources();

    engine::Runtime& runtime() { return *runtime_; }
    /// Loads the first scene (the options' scene or the default one).
    void start();
    const std::string& firstScene() const { return firstScene_; }
    /// The authoring tool's session of the editor scene "LevelEditor" (its draft, its proof).
    EditorSession& editor() { return *editor_; }
    /// Writes one JSON line to the event output (no-op without one). A write that fails is
    /// kept for finishEvents; the run goes on.
    void writeEvent(const engine::Telemetry::Event& event);
    /// Flushes (and closes, when the session opened it) the event output: "" when every event
    /// reached it, else "cannot write events to PATH: CAUSE" (the first failure).
    std::string finishEvents();

  private:
    RunOptions options_;
    std::shared_ptr<EditorSession> editor_;
    std::unique_ptr<engine::Runtime> runtime_;
    std::FILE* events_ = nullptr;
    bool ownsEvents_ = false;
    std::string eventsError_;
    std::string firstScene_;
};
