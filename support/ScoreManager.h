#pragma once
// The score of the current game and the best score ever reached, kept in the preference store.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace Brenvik {

/// Single-instance service: the first one registers in `Instance` and survives scene loads; a
/// later copy removes its own object at once in its creation step. The best score is written
/// through to "HIGHSCORE" on every increase.
class ScoreManager : public engine::Component {
  public:
    static constexpr const char* HIGHSCORE = "HIGHSCORE";

    /// The registered instance; empty before the first one or once it is removed.
    static const engine::Ref<ScoreManager>& Instance() { return instance_; }
    /// The new score after every change. Starts with a do-nothing handler.
    static engine::Event<int> ScoreUpdated;
    /// The new best score after every change of it. Starts with a do-nothing handler.
    static engine::Event<int> HighscoreUpdated;
    /// The notifications back to their process-start handlers (tests).
    static void resetStatics();

    int Score() const { return score_; }
    int HighScore() const { return highScore_; }
    /// True when the last AddScore pushed the score above the previous best.
    bool HasNewHighScore() const { return hasNewHighScore_; }

    /// A new game: score 0, best score from the store. No notification.
    void Reset();
    /// Adds points (any sign) and raises the best score when passed.
    void AddScore(int amount);
    /// Raises the best score to `newHighScore` when higher; stores and notifies.
    void UpdateHighScore(int newHighScore);

  protected:
    void onCreate() override;
    void onStart() override;

  private:
    int score_ = 0;
    int highScore_ = 0;
    bool hasNewHighScore_ = false;
    static engine::Ref<ScoreManager> instance_;
};

}  // namespace Brenvik
