#pragma once
// Where a quest start finds its level: a service the program sets on the runtime.

#include <optional>

#include "gameplay/LevelData.h"

/// The levels a run can play, by number. Set on the runtime's services as LevelSource; a run
/// without one has no quest levels.
class LevelSource {
  public:
    virtual ~LevelSource() = default;
    /// The record of the level, or none when there is no such level. A record that cannot be
    /// read throws a std::runtime_error saying why (the level file's LevelFileError), so that
    /// the start can tell a broken level from a missing one.
    virtual std::optional<LevelData> level(int levelNumber) = 0;
    /// True when the level of this number is played as practice whatever the progress says (a
    /// level someone shared, which is not the level file's).
    virtual bool practiceOnly(int /*levelNumber*/) const { return false; }
};
