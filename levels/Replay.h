#pragma once
// One finished play kept so that it can be played again: what started it and the presses.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "gameplay/GameTypes.h"

/// A replay file or stored replay that cannot be read. The message reads "replay: <where>:
/// <what is wrong>" (the JSON's line and column, or the field).
class ReplayError : public std::runtime_error {
  public:
    explicit ReplayError(const std::string& reason) : std::runtime_error("replay: " + reason) {}
};

/// A play from the load of the play scene to its first end (level complete or game over).
/// The game is deterministic: the generator's state at the load, the level's record, the step
/// and the frames of the presses give the same play again, frame for frame. A play that went on
/// after a miss (retry of the last shot) is not kept.
struct Replay {
    static constexpr int kFormat = 1;

    /// Where in a frame a press came: with the frame's input (a tap, a bot, a script), or
    /// during the per-frame steps (the space key, read by the play screen).
    enum class Phase { Input, Update };
    struct Press {
        int64_t frame = 0;  ///< frames since the load of the play scene (0: its first frame)
        Phase phase = Phase::Input;
        bool operator==(const Press&) const = default;
    };

    std::string version;  ///< the program's version that made it
    GameMode mode = GameMode::Quest;
    int level = 0;       ///< the quest level's number (0 in endless mode)
    std::string record;  ///< the quest level's record as a share code ("" in endless mode)
    /// The run's generator at the load of the play scene (PCG32 state and stream).
    uint64_t randomState = 0;
    uint64_t randomStream = 0;
    float dt = 1.0f / 60.0f;  ///< the fixed step of every frame, seconds
    std::vector<Press> presses;

    // How the play ended.
    bool solved = false;  ///< quest: the level was completed
    bool star = false;    ///< quest: ... with its star
    int score = 0;        ///< endless: the points
    int64_t frames = 0;   ///< frames from the load to the end
    double seconds() const { return static_cast<double>(frames) * dt; }

    /// The compact JSON text of the replay file (see the README and docs/replay.schema.json).
    std::string toJson() const;
    /// Reads a replay file's text; throws ReplayError naming the field or the place.
    static Replay fromJson(std::string_view text);

    bool operator==(const Replay&) const = default;
};
