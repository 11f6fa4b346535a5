#pragma once
// Changes of the level file, each written whole through a temporary file and a rename.

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "levels/LevelPieces.h"

/// Every change of the level file replaces it whole (engine::Resources::writeAtomic: temporary
/// file, fsync, rename), so a writer killed at any moment leaves the old file or the new one;
/// through a symbolic link the target is replaced, and a file that cannot be written is
/// refused. Throws engine::FileError naming the path and the cause.
///
/// Writers of one file take turns: each change holds an exclusive lock (flock) on "FILE.lock"
/// beside it (beside a link's target) and reads the file as it is under that lock, so two
/// editors, or an editor and the authoring script, saving at once both land. A lock held past
/// `kLockWait` (a writer stopped mid-save) refuses the change with a FileError.
///
/// Text after the last ';' (what an older version's killed append left: part of a record) is
/// never dropped: it is first kept aside in the first free "FILE.torn-N" (N from 1), and the
/// change goes on without it.
class LevelFileWriter {
  public:
    /// Writers of one file take turns: each change holds an exclusive lock (flock) on "FILE.lock"
    /// beside it (beside a link's target) and reads the file as it is under that lock, so two
    /// editors, or an editor and the authoring script, saving at once both land. A lock held past
    /// `kLockWait` (a writer stopped mid-save) refuses the change with a FileError.
    ///
    /// Text after the last ';' that a change found and kept aside.
    struct KeptTail {
        size_t byteOffset = 0;  ///< where it started, counted as the reader counts (after a BOM)
        std::string path;       ///< the FILE.torn-N holding it
    };

    /// Chooses, in the file as it is under the lock, the record a rewrite replaces (none: every
    /// record stays as it is).
    using Pick = std::function<std::optional<size_t>(const LevelPieces&)>;

    static constexpr std::chrono::seconds kLockWait{10};

    /// The file with `record` and ";\n" added at its end: its bytes afterwards are the bytes an
    /// append gives (a missing file is created).
    static std::optional<KeptTail> append(const std::string& path, std::string_view record);
    /// The records of the file, each without its surrounding whitespace and followed by ";\n",
    /// with the piece `pick` names (when it names one) replaced by `record`.
    static std::optional<KeptTail> rewrite(const std::string& path, const Pick& pick,
                                           std::string_view record);
    /// The file the writers of `path` lock: FILE.lock beside the file a link leads to.
    static std::string lockPath(const std::string& path);
    /// Writes `tail` to the first FILE.torn-N that does not exist yet (created exclusively, so
    /// two writers never share one) and syncs it; returns its path.
    static std::string keepAside(const std::string& path, std::string_view tail);
};
