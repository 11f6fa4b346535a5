#pragma once
// The live proof's solver: plays a draft in the editor's game as the level checker plays levels.

#include <functional>
#include <vector>

#include "editor/ProofResult.h"
#include "gameplay/LevelData.h"

class HumanBot;

/// Plays the draft in a runtime of its own (nothing shared with the window's run, so it may run
/// on another thread): the editor scene in Test mode without its camera pan, at the level
/// checker's fixed step, with the player `levels check` plays with: the route solver's bot,
/// which plans each shot on a model of the field (straight, or off the walls while they stand)
/// and fires only shots it is sure of. Solvable when the last clock is hit; the suggested star time
/// is the designer's rule for the route (route x 1.5 + 3 s, whole seconds up). The layout faults
/// `levels check` reports come along.
class DraftSolver {
  public:
    /// Game time after which an unfinished draft has no route.
    static constexpr double kMaxSeconds = 180.0;
    /// Plays of the human model behind the suggested star time.
    static constexpr int kHumanPlays = 10;

    static ProofResult solve(const LevelData& draft, const std::function<bool()>& cancelled);

  private:
    struct Play {
        enum class Outcome { Solved, Lost, Unfinished };
        Outcome outcome = Outcome::Unfinished;
        double time = 0.0;  ///< of the last hit when solved, else of the end
        std::vector<RouteShot> shots;
    };
    /// One play of the draft in the editor's game: by the human model when given, else by the
    /// route solver's bot.
    static Play play(const LevelData& draft, HumanBot* human, double maxSeconds,
                     const std::function<bool()>& cancelled);
};
