#pragma once
// Where the result of a quest level is kept: a service the runtime holds.

namespace engine {
class Prefs;
}

/// The quest progress records, kept in the preference store by levels/ProgressRecords. Set on
/// the runtime's services as QuestProgress (registering the play scene sets it); a run without
/// one keeps no quest results.
class QuestProgress {
  public:
    virtual ~QuestProgress() = default;
    /// Records the level as solved and, when `withStar`, as starred. True when the star is the
    /// level's first, which earns a coin.
    virtual bool SaveLevelResult(engine::Prefs& prefs, int levelNumber, bool withStar) = 0;
    /// Whether the player can open the level yet (the level grid's rule); a level not open is
    /// played as practice and records nothing.
    virtual bool IsOpen(const engine::Prefs& prefs, int levelNumber) const = 0;
    virtual bool IsSolved(const engine::Prefs& prefs, int levelNumber) const = 0;
};
