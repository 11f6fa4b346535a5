#pragma once
// The process-wide table of level record texts that quest starts look their level up in.

#include <optional>
#include <string>
#include <vector>

#include "gameplay/LevelData.h"

namespace engine {
class Resources;
}

/// The pieces of the packaged resource "LevelsData" split by the level file's rule, filled once
/// per process (by the level grid when it is first built, or by the first quest start) and kept
/// until the process ends; changes to the level file reach a run only through the resource.
class RunTimeTable {
  public:
    static constexpr const char* kResourceName = "LevelsData";

    /// None until filled.
    static std::optional<std::vector<std::string>> data;

    /// Fills `data` from the resource when it is none; otherwise leaves it. An absent or
    /// unreadable resource is logged ("LEVELS: ...") and gives an empty table (no levels).
    static const std::vector<std::string>& ensureRunTimeTable(const engine::Resources& resources);
    /// The quest start's lookup: fills the table if needed, then finds the level; none when no
    /// record has its number. A broken record reached throws LevelFileError ("record 12 at
    /// byte 3412: ..."), so that the start can tell a broken level from a missing one.
    static std::optional<LevelData> lookup(const engine::Resources& resources, int levelNumber);
    /// Points GameManager::levelLookup at `lookup` over a copy of `resources`. The program calls
    /// it once, before the first scene loads.
    static void installLevelLookup(const engine::Resources& resources);
};
