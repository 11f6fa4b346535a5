/*
 * Notes one head number per piece while the file is being split, then answers lookups by walking
 * those numbers in file order and reading from disk just the records that could match.
 */
#include "levels/LevelFileIndex.h"

#include "engine/io/Resources.h"
#include "levels/LevelFile.h"
#include "levels/LevelFileError.h"

static_assert(engine::SplitFile::kHeadBytes >= LevelFile::kHeadBytes,
              "the index must see as much of a record's head as the skim reads");

LevelFileIndex::LevelFileIndex(const std::string& path)
    : file_(path, ';', [this](size_t, std::string_view head) {
          const std::optional<int32_t> number = LevelFile::headNumber(head);
          heads_.push_back(number ? *number : kNoNumber);
      }) {}

std::optional<LevelData> LevelFileIndex::find(int levelNumber) const {
    for (size_t i = 0; i < recordCount(); ++i) {
        // A record without a head number must be read to learn its level: with heads 3, none, 7, a
        // lookup of 7 skips the first and reads the second.
        if (heads_[i] != kNoNumber && heads_[i] != levelNumber) continue;
        std::string piece;
        try {
            piece = file_.read(i);
        } catch (const engine::FileError& e) {
            throw LevelFileError(i + 1, file_.offset(i), e.what());
        }
        LevelData level = LevelFile::readRecord(piece, i + 1, file_.offset(i));
        if (level.levelNumber == levelNumber) return level;
    }
    return std::nullopt;
}
