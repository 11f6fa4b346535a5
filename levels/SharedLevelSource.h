#pragma once
// The level of a share code, played in place of the level file's level of its number.

#include <memory>
#include <optional>

#include "gameplay/LevelSource.h"

/// A level that came as a share code: the quest start of its number finds it, as practice
/// (the player's progress is of the level file's levels, not of this one), until the player
/// goes back to the menu (`leave`); then every number is the level file's again.
class SharedLevelSource : public LevelSource {
  public:
    /// `file` is the level source of every other number (the run-time table).
    SharedLevelSource(LevelData level, std::shared_ptr<LevelSource> file)
        : level_(std::move(level)), file_(std::move(file)) {}

    std::optional<LevelData> level(int levelNumber) override {
        if (active_ && levelNumber == level_.levelNumber) return level_;
        return file_ ? file_->level(levelNumber) : std::nullopt;
    }
    bool practiceOnly(int levelNumber) const override {
        return active_ && levelNumber == level_.levelNumber;
    }
    /// From now on the level file's levels alone are played.
    void leave() { active_ = false; }

  private:
    LevelData level_;
    std::shared_ptr<LevelSource> file_;
    bool active_ = true;
};
