#pragma once
// Undo and redo of a draft level: whole snapshots, one per change.

#include <cstddef>
#include <vector>

#include "gameplay/LevelData.h"

/// Every change of the draft is recorded as the draft before it. Undo steps back and keeps the
/// undone draft for redo; a new change forgets what could be redone. At most `kLimit` steps
/// are kept (the oldest go first).
class DraftHistory {
  public:
    static constexpr size_t kLimit = 500;

    /// Records `before` as the draft a change started from (no step when nothing changed).
    void record(const LevelData& before, const LevelData& after);
    /// Puts the previous draft into `draft`; false when there is none.
    bool undo(LevelData& draft);
    /// Puts the draft undone last back into `draft`; false when there is none.
    bool redo(LevelData& draft);
    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    void clear();

  private:
    std::vector<LevelData> undo_;
    std::vector<LevelData> redo_;
};
