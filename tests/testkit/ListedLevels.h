#pragma once
// A level source of given records, for tests that start quest games without a level file.

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Runtime.h"
#include "gameplay/LevelData.h"
#include "gameplay/LevelSource.h"

/// Finds the first of its records with the number asked for.
class ListedLevels : public LevelSource {
  public:
    explicit ListedLevels(std::vector<LevelData> levels) : levels_(std::move(levels)) {}
    std::optional<LevelData> level(int levelNumber) override {
        for (const LevelData& level : levels_)
            if (level.levelNumber == levelNumber) return level;
        return std::nullopt;
    }
    /// Sets the records as the runtime's level source.
    static void install(engine::Runtime& runtime, std::vector<LevelData> levels) {
        runtime.services().set<LevelSource>(std::make_shared<ListedLevels>(std::move(levels)));
    }

  private:
    std::vector<LevelData> levels_;
};
