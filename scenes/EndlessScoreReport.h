#pragma once
// The scene logic that reports each endless game's score to the local leaderboard.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class GameManager;
namespace Brenvik {
class ScoreReporter;
}

/// Reports the score when an endless game of normal play is over, under a key of its own game;
/// a retry of the last shot continues that game, so its next game over revises the same entry.
class EndlessScoreReport : public engine::Component {
  public:
    engine::Ref<GameManager> gameManager;
    engine::Ref<Brenvik::ScoreReporter> reporter;

  protected:
    void onStart() override;
    void onUpdate() override;

  private:
    int64_t game_ = 0;
    bool reported_ = false;
};
