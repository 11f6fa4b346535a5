#pragma once
// Changes of the level file, each written whole through a temporary file and a rename.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "levels/LevelPieces.h"

/// Every change of the level file replaces it whole (engine::Resources::writeAtomic: temporary
/// file, fsync, rename), so a writer killed at any moment leaves the old file or the new one;
/// through a symbolic link the target is replaced, and a file that cannot be written is
/// refused. Throws engine::FileError naming the path and the cause.
///
/// Text after the last ';' (what an older version's killed append left: part of a record) is
/// never dropped: it is first kept aside in the first free "FILE.torn-N" (N from 1), and the
/// change goes on without it.
class LevelFileWriter {
  public:
    /// Text after the last ';' that a change found and kept aside.
    struct KeptTail {
        size_t byteOffset = 0;  ///< where it started, counted as the reader counts (after a BOM)
        std::string path;       ///< the FILE.torn-N holding it
    };

    /// The file with `record` and ";\n" added at its end: its bytes afterwards are the bytes an
    /// append gives (a missing file is created).
    static std::optional<KeptTail> append(const std::string& path, std::string_view record);
    /// The records of `pieces` (read from `path`), each without its surrounding whitespace and
    /// followed by ";\n", with the piece `replaced` (when given) replaced by `record`.
    static std::optional<KeptTail> rewrite(const std::string& path, const LevelPieces& pieces,
                                           std::optional<size_t> replaced, std::string_view record);
    /// Writes `tail` to the first FILE.torn-N that does not exist yet (created exclusively, so
    /// two writers never share one) and syncs it; returns its path.
    static std::string keepAside(const std::string& path, std::string_view tail);
};
