#pragma once
// The table of level record texts that a run's quest starts and level grid read.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/Resources.h"
#include "gameplay/LevelSource.h"
#include "levels/LevelFileIndex.h"
#include "levels/LevelPieces.h"

namespace engine {
class Runtime;
}

/// The level records a run plays: the pieces of the packaged resource "LevelsData" split by the
/// level file's rule, read the first time they are asked for and kept as long as the table
/// lives (changes to the level file reach a run only through the resource); or a level file
/// the program names, which may be of any size, indexed and read record by record. Each
/// runtime holds its own (see `of`), so a level check in the same process never sees the
/// game's table.
class RunTimeTable : public LevelSource {
  public:
    static constexpr const char* kResourceName = "LevelsData";

    /// A table read from the resource of `resources` when first asked.
    explicit RunTimeTable(engine::Resources resources);
    /// A table of given pieces (a level check, which holds the text).
    explicit RunTimeTable(LevelPieces pieces);
    /// A table of an indexed level file (a level file named by the program).
    explicit RunTimeTable(std::shared_ptr<const LevelFileIndex> file);

    /// Records in the table; an absent or unreadable resource is logged ("LEVELS: ...") once
    /// and gives an empty table (no levels).
    size_t recordCount();
    /// The first record with the number; none when no record has it. A broken record reached
    /// throws LevelFileError ("record 12 at byte 3412: ..."), so that the start can tell a
    /// broken level from a missing one.
    std::optional<LevelData> level(int levelNumber) override;

    /// Sets `table` as the runtime's table and its level source.
    static void install(engine::Runtime& runtime, std::shared_ptr<RunTimeTable> table);
    /// The runtime's table; when none is set, one over the runtime's resources is installed.
    static RunTimeTable& of(engine::Runtime& runtime);

  private:
    const LevelPieces& pieces();

    engine::Resources resources_;
    std::optional<LevelPieces> data_;
    std::shared_ptr<const LevelFileIndex> file_;
};
