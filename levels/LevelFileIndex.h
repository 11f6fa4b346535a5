#pragma once
// A level file on disk, indexed by record and read one record at a time.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/SplitFile.h"
#include "gameplay/LevelData.h"

/// The records of a level file (split by the level file's rule) without the file in memory:
/// one pass notes where each record stands and the level number its head names, and a lookup
/// reads only the records it must. A lookup gives what LevelFile::find with the skim gives on
/// the whole text: the first record of the number, a broken record reached throwing
/// LevelFileError. A file changed since it was indexed throws LevelFileError too, naming the
/// record that could not be read and why.
class LevelFileIndex {
  public:
    /// Indexes the file. Throws engine::FileError naming the path.
    explicit LevelFileIndex(const std::string& path);

    /// Records: pieces - 1.
    size_t recordCount() const { return file_.size() - 1; }
    /// The first record with this level number, in file order; none when no record has it.
    std::optional<LevelData> find(int levelNumber) const;

  private:
    /// No number: the head is not in the compact form, the record is read to see.
    static constexpr int64_t kNoNumber = INT64_MIN;

    // Filled while file_ is indexed, so made before it.
    std::vector<int64_t> heads_;  // per piece, the number its head names, or kNoNumber
    engine::SplitFile file_;
};
