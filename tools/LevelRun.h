#pragma once
// The one play harness: a level played by a bot in a fresh run at a fixed step.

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

/// A level played from its start in a run of its own, by the bot or player model asked for, at
/// kDt a frame; the route tracker reads each shot from the run's events. The designer, the
/// checker, the star-time rule, the editor's live proof and the measures all play through it.
/// A level comes in one of two ways:
/// - from record pieces: the program's own session on "GameScene" in quest mode at that level
///   number, with the preference store in memory and a level table of its own taken from the
///   pieces, so the level is read and started as a player meets it. The game's mode and level
///   number are process-wide: such runs follow one another, never two at once.
/// - as a level record: the editor's game in Test mode, in a runtime that shares nothing with
///   any other, so runs may go on in several threads (the proof's worker, the model's plays).
class LevelRun {
  public:
    static constexpr float kDt = 1.0f / 60.0f;

    /// One shot of a play, as the route tracker reads it from the run's events.
    using Shot = RouteTracker::Shot;

    enum class Outcome {
        Solved,      ///< the last clock was hit
        Lost,        ///< game over (a bullet left the view)
        TimedOut,    ///< still playing when the time ran out (or the play was cancelled)
        NotStarted,  ///< the level was not found or never reached play
    };

    struct Result {
        Outcome outcome = Outcome::NotStarted;
        double time = 0.0;  ///< game time of the last hit when solved, else of the end
        std::vector<Shot> shots;
        bool star = false;  ///< completed with its star (a level of record pieces)
    };

    /// The level of this number among `pieces` (the level file's text split by its rule), in
    /// the program's session. Throws SessionError, as the program's session does.
    LevelRun(const LevelPieces& pieces, int levelNumber, uint64_t seed = 1);
    /// This level in the editor's game in Test mode, in a runtime of its own.
    LevelRun(const LevelData& level, uint64_t seed);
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

    /// Plays until the level is completed or lost, `maxSeconds` of game time have passed since
    /// the load, or `cancelled` (asked between frames) says so.
    Result play(double maxSeconds, Player player = Player::Solver, uint64_t botSeed = 1,
                const std::function<bool()>& cancelled = nullptr);

    static const char* toString(Outcome outcome);

  private:
    std::unique_ptr<GameSession> session_;  ///< a level of record pieces
    std::unique_ptr<engine::Runtime> own_;  ///< a level record in the editor's game
    std::unique_ptr<RouteTracker> tracker_;
};
