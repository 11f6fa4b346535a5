/*
 * Uses the wall-clock ticks taken at start as the game's key, and reports the score on the frame
 * the state turns to game over.
 */
#include "scenes/EndlessScoreReport.h"

#include "engine/core/Runtime.h"
#include "gameplay/GameManager.h"
#include "support/DateTime.h"
#include "support/ScoreManager.h"
#include "support/ScoreReporter.h"

void EndlessScoreReport::onStart() {
    game_ = Brenvik::DateTime::utcNow(runtime().wallClock()).ticks();
}

void EndlessScoreReport::onUpdate() {
    GameManager* gm = gameManager.get();
    if (!gm || GameManager::gameMode != GameMode::Endless ||
        gm->gameEnvironment != GameEnvironment::PLAY)
        return;
    const bool over = gm->gameState() == GameState::GameOver;
    if (over && !reported_ && reporter)
        if (const Brenvik::ScoreManager* score = Brenvik::ScoreManager::Instance().get())
            reporter->ReportScore(score->Score(), game_);
    // Following the state re-arms the report when a retry leaves game over.
    reported_ = over;
}
