#pragma once
// One quest level played in a fresh run built like the program's, at a fixed step.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RouteTracker.h"
#include "gameplay/LevelData.h"
#include "levels/LevelPieces.h"

namespace engine {
class Runtime;
}
class GameSession;

/// A fresh game session on "GameScene" in quest mode at one level, with the preference store
/// in memory and a level table of its own taken from given record pieces rather than the
/// packaged resource. Runs may follow one another in one process (never two at once: the
/// game's mode and level number are process-wide).
class LevelRun {
  public:
    static constexpr float kDt = 1.0f / 60.0f;

    /// One shot of a play, as the route tracker reads it from the run's events.
    using Shot = RouteTracker::Shot;

    enum class Outcome {
        Solved,      ///< GameState LevelCompleted
        Lost,        ///< GameState GameOver (a bullet left the view)
        TimedOut,    ///< still playing when the time ran out
        NotStarted,  ///< the level was not found or never reached Playing
    };

    struct Result {
        Outcome outcome = Outcome::NotStarted;
        double time = 0.0;  ///< game time of the last hit when solved, else of the end
        std::vector<Shot> shots;
        bool star = false;  ///< the level was completed with its star
    };

    /// Builds the session (throws SessionError, as the program's does) and loads the level.
    /// `pieces` are the level file's text split by its rule.
    LevelRun(const LevelPieces& pieces, int levelNumber, uint64_t seed = 1);
    ~LevelRun();
    LevelRun(const LevelRun&) = delete;
    LevelRun& operator=(const LevelRun&) = delete;

    engine::Runtime& runtime();
    /// Runs frames of kDt with no input.
    void step(int frames);
    /// Who plays: the route solver's bot (only shots it is sure of), the careful aiming bot or
    /// the human model at one of its skills (they may miss; their slips are drawn from the bot
    /// seed).
    enum class Player { Solver, Careful, Novice, Average, Expert, BlindAfterWall };

    /// Plays until the level is completed or lost, or `maxSeconds` of game time have passed
    /// since the load.
    Result play(double maxSeconds, Player player = Player::Solver, uint64_t botSeed = 1);

    static const char* toString(Outcome outcome);

  private:
    std::unique_ptr<GameSession> session_;
    std::unique_ptr<RouteTracker> tracker_;
};
