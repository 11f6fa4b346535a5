#pragma once
// The level file's text form: the split rule, the record reader and the compact writer.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "gameplay/LevelData.h"
#include "levels/LevelFileError.h"
#include "levels/LevelPieces.h"

/// Reads and writes the text of the level file: records of one compact JSON object each, every
/// one followed by ';' and a line break.
///
/// Split rule: the text is split at every ';' (empty pieces count); the piece after the last ';'
/// is not a record, so k pieces hold k - 1 records. A piece may carry whitespace around its
/// record. Byte offsets in errors count from the start of the split text, which is the file
/// after its byte-order mark, if it had one.
class LevelFile {
  public:
    /// Deeper input is rejected before it is parsed (a record itself is 4 levels deep).
    static constexpr int kMaxDepth = 16;
    /// The values a record may hold, the ones the editor lays out: scales (x and y) from
    /// kMinScale to kMaxScale, turning speeds from 0 to kMaxSpeed degrees a second, a star time
    /// from 0 to kMaxStarTime seconds, finite positions. The reader refuses any other value
    /// and the writer never writes one.
    static constexpr float kMinScale = 0.1f;
    static constexpr float kMaxScale = 2.0f;
    static constexpr float kMaxSpeed = 3600.0f;
    static constexpr float kMaxStarTime = 3600.0f;

    /// The pieces of `text` by the split rule (always at least one), as views into the text,
    /// which the result keeps (pass a text that is no longer needed as an rvalue: no copy).
    static LevelPieces split(std::string text) { return LevelPieces(std::move(text)); }
    /// Records held by split pieces: pieces - 1.
    static size_t recordCount(const LevelPieces& pieces) { return pieces.size() - 1; }

    /// Reads one piece as a level record. Any JSON number is accepted where a number is
    /// expected (integers must be integral and in range, values in the ranges above); unknown
    /// keys are ignored. Throws
    /// LevelFileError naming `recordNumber` (1-based) and the byte of the fault, counted from
    /// `pieceOffset`, the offset of the piece in the file.
    static LevelData readRecord(std::string_view piece, size_t recordNumber = 1,
                                size_t pieceOffset = 0);
    /// Reads as readRecord does, always through a JSON tree: the reader of every spelling,
    /// which names the faults. readRecord leaves to it whatever CompactRecord does not read.
    static LevelData readTree(std::string_view piece, size_t recordNumber = 1,
                              size_t pieceOffset = 0);

    /// The record in the compact form: no whitespace, keys in the file's order, enumerations as
    /// integers, floats in their shortest form that reads back to the same float. Throws
    /// std::invalid_argument for a value JSON cannot hold (NaN, infinity) or the reader refuses
    /// (out of its range), so that no unreadable record is ever written.
    static std::string writeRecord(const LevelData& level);
    /// The shortest decimal text that reads back as exactly `value` ("0.1", "-2", "1e+20").
    static std::string formatFloat(float value);
    /// True when a number read as `value` rounds to a finite float: below the largest float
    /// plus half its last place ("3.4028235e+38", the largest float's shortest text, is above
    /// the largest float itself).
    static bool roundsToFloat(double value);

    struct Match {
        size_t index;  ///< piece index
        LevelData level;
    };
    /// The first record with this level number among the records of `pieces`, in file order.
    /// Every record reached is read, so a broken record reached by the lookup throws
    /// LevelFileError, and records before it are found. With `skimOtherNumbers` (the game's
    /// quick start in a large file) a record whose head names another number in the compact
    /// form ({"levelNumber":N,...) is passed over without a full read; the authoring commands
    /// read everything, so that they never rewrite or answer past a broken record unawares.
    static std::optional<Match> find(int levelNumber, const LevelPieces& pieces,
                                     bool skimOtherNumbers = false);

    /// The level number a record names at its head in the compact form, {"levelNumber":N
    /// followed by ',' or '}', after any leading whitespace; none for any other head (the
    /// record is then read in full). The head is never longer than kHeadBytes.
    static std::optional<int32_t> headNumber(std::string_view piece);
    static constexpr size_t kHeadBytes = 32;

    /// `text` without leading and trailing whitespace (space, tab, CR, LF, VT, FF).
    static std::string_view trim(std::string_view text);
    /// What is wrong with the values of `level` by the ranges above: "" when nothing, else
    /// "level N: key \"PATH\": VALUE is out of range (LO to HI)" for the first value out.
    static std::string rangeProblem(const LevelData& level);
};
