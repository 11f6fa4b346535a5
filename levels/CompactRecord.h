#pragma once
// The quick reading of a level record written in the compact form.

#include <optional>
#include <string_view>

#include "gameplay/LevelData.h"

/// Reads a record that is byte for byte in the form LevelFile::writeRecord writes (keys in the
/// file's order, no whitespace inside, integers as plain integers in their range, finite
/// numbers a float holds), which is every record of a file the game or its tools wrote. Any
/// other text, valid or not, gives none and is read by the full JSON reader, which also names
/// the faults; where this reader gives a level it is the one the full reader gives. A start of
/// a level reads its record without building a JSON tree.
class CompactRecord {
  public:
    /// The level of `piece` (JSON whitespace around the record allowed), or none.
    static std::optional<LevelData> read(std::string_view piece);
};
