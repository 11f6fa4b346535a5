#pragma once
// One configured run of the game: its Runtime, store, resources, scenes and event output.

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "RunOptions.h"
#include "engine/core/Runtime.h"
#include "engine/io/Resources.h"

/// A setting the session cannot honour (unknown scene, unreadable store or level file): the run
/// stops with this message before the first frame.
class SessionError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// Builds the Runtime the way the program runs it: the preference store of the data directory
/// (in memory, with a player notice, when that file cannot be used; store errors during the run
/// become notices and `storeError` events),
/// the project's resources, every scene registered, the mode and level chosen, events written
/// as JSON lines. Throws SessionError.
class GameSession {
  public:
    explicit GameSession(const RunOptions& options);
    ~GameSession();

    /// The game's files where DataLocation finds them (TICKSHOT_ROOT, the installed data, or a
    /// project tree). Throws SessionError when there are none.
    static engine::Resources findResources();

    engine::Runtime& runtime() { return *runtime_; }
    /// Loads the first scene (the options' scene or the default one).
    void start();
    const std::string& firstScene() const { return firstScene_; }
    /// Writes one JSON line to the event output (no-op without one).
    void writeEvent(const engine::Telemetry::Event& event);

  private:
    RunOptions options_;
    std::unique_ptr<engine::Runtime> runtime_;
    std::FILE* events_ = nullptr;
    bool ownsEvents_ = false;
    std::string firstScene_;
};
