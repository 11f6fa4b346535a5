#pragma once
// Records every play of the play scene as a replay and plays replays back.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "gameplay/PlayLog.h"
#include "levels/Replay.h"

namespace engine {
class Runtime;
}

/// The replays of one run: a service of the runtime (as itself and as the game manager's
/// PlayLog). Each load of the play scene begins a play (`beginPlay`, called before the scene
/// is built; the generator's state is taken as its game manager is created); its presses are kept
/// with their frames and phase; at its first end it becomes the last play (`lastPlay`) and is
/// offered to the store (ReplayStore) unless it was practice or a replay itself. A replay is played
/// by `watch`: the next load of the play scene starts from its generator state and its presses are
/// made again at their frames, while the player's own presses of the shoot button do nothing.
///
/// The runner calls `inputStep` at the end of each frame's input (after taps, scripts and bots):
/// presses after it, in the same frame, are of the per-frame phase (the space key).
class ReplayRecorder : public PlayLog {
  public:
    explicit ReplayRecorder(engine::Runtime& runtime) : runtime_(runtime) {}

    /// Whether finished plays are offered to the store (off for tools that play many games).
    bool keep = true;
    /// The fixed step the runner gives every frame; a play made with another step is not kept.
    float step = 1.0f / 60.0f;

    /// Turns the sandbox of the store on (while a replay plays) and off: what the program
    /// sets, so that watching a replay changes nothing of the player's progress.
    std::function<void(bool on)> sandbox;

    /// A new play begins: called as the play scene is loaded, before it is built.
    void beginPlay();
    /// Another scene was loaded: a replay that played is over.
    void leftPlay();
    void inputStep();

    void managerCreated(engine::Runtime& runtime) override;
    bool shootPressed(engine::Runtime& runtime) override;
    void stateChanged(engine::Runtime& runtime, GameState state) override;

    /// Why `replay` cannot be played in this run ("" when it can): another version of the
    /// program, or a level whose record is no longer the one it was made with, or missing.
    std::string refusal(const Replay& replay) const;
    /// Plays `replay` from the next load of the play scene (the caller loads it, or `watch`
    /// does when `load`); the mode and level are set to the replay's. Check `refusal` first.
    void watch(const Replay& replay, bool load = true);
    /// True while a replay plays (from its load to the next load of the play scene).
    bool watching() const { return playing_.has_value(); }
    /// The last play that ended in this run, if any.
    const std::optional<Replay>& lastPlay() const { return last_; }

    static ReplayRecorder* of(engine::Runtime& runtime);

  private:
    engine::Runtime& runtime_;
    std::optional<Replay> pending_;
    std::optional<Replay> playing_;
    size_t next_ = 0;
    bool issuing_ = false;
    uint64_t keyFrame_ = UINT64_MAX;  ///< the frame the replay pressed the space key in
    bool keyUsed_ = false;

    Replay current_;
    bool recording_ = false;
    bool exact_ = true;
    uint64_t loadFrame_ = 0;
    uint64_t inputDoneFrame_ = UINT64_MAX;
    std::optional<Replay> last_;
};
