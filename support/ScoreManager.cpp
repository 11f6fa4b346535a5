/*
 * Keeps the running score of a game and raises the stored best score as points come in. AddScore
 * passes a score above the best to UpdateHighScore, which writes the store before it notifies.
 * Reset reads the best score back from that store at the start of each game.
 */
#include "support/ScoreManager.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"

namespace Brenvik {

engine::Ref<ScoreManager> ScoreManager::instance_;
engine::Event<int> ScoreManager::ScoreUpdated{[](int) {}};
engine::Event<int> ScoreManager::HighscoreUpdated{[](int) {}};

void ScoreManager::resetStatics() {
    ScoreUpdated.clear();
    // clear() also drops the do-nothing handler given at the definition, so it is subscribed
    // again.
    ScoreUpdated.subscribe([](int) {});
    HighscoreUpdated.clear();
    HighscoreUpdated.subscribe([](int) {});
}

void ScoreManager::onCreate() {
    if (instance_) {
        scene().destroyImmediate(object());
        return;
    }
    instance_ = this;
    object().keepAcrossLoads();
}

void ScoreManager::onStart() { Reset(); }

void ScoreManager::Reset() {
    score_ = 0;
    highScore_ = runtime().prefs().getInt(HIGHSCORE, 0);
    hasNewHighScore_ = false;
}

void ScoreManager::AddScore(int amount) {
    score_ += amount;
    ScoreUpdated.invoke(score_);
    if (score_ > highScore_) {
        // With a best of 5 and a score of 4, AddScore(3) stores and announces 7 and sets the flag;
        // AddScore(0) then clears it, as 7 is not above 7.
        UpdateHighScore(score_);
        hasNewHighScore_ = true;
    } else {
        hasNewHighScore_ = false;
    }
    auto& telemetry = runtime().telemetry();
    if (telemetry.enabled())
        telemetry.emit("score", {{"score", score_}, {"highScore", highScore_}});
}

void ScoreManager::UpdateHighScore(int newHighScore) {
    if (highScore_ >= newHighScore) return;
    highScore_ = newHighScore;
    runtime().prefs().setInt(HIGHSCORE, highScore_);
    HighscoreUpdated.invoke(highScore_);
}

}  // namespace Brenvik
