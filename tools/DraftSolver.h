#pragma once
// The live proof's solver: plays a draft as the level checker plays levels and times its star.

#include <functional>

#include "StarTimeRule.h"
#include "editor/ProofResult.h"
#include "gameplay/LevelData.h"

/// Plays the draft in a runtime of its own (nothing shared with the window's run, so it may run
/// on another thread), by the one star-time rule's plays: the route solver's bot, which plans
/// each shot on a model of the field (straight, or off the walls while they stand) and fires
/// only shots it is sure of, then the average player model. Solvable when the bot hits the last
/// clock; the suggested star time is StarTimeRule's, the one the designer and
/// `levels check --json` give. The layout faults `levels check` reports come along.
class DraftSolver {
  public:
    /// Game time after which an unfinished draft has no route.
    static constexpr double kMaxSeconds = StarTimeRule::kMaxSeconds;
    /// Plays of the human model behind the suggested star time.
    static constexpr int kHumanPlays = StarTimeRule::kPlays;
    /// Threads the human model's plays run on.
    static constexpr int kThreads = 4;

    static ProofResult solve(const LevelData& draft, const std::function<bool()>& cancelled);
};
