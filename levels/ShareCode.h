#pragma once
// A level record as a short text a player can send: compressed, URL-safe, checked.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "gameplay/LevelData.h"

/// A share code that cannot be read. The message reads "share code: <what is wrong>" and names
/// where in the code the fault lies when it can be told (a character, a byte of the record).
class ShareCodeError : public std::runtime_error {
  public:
    explicit ShareCodeError(const std::string& reason)
        : std::runtime_error("share code: " + reason) {}
};

/// The text form of one level record for passing a level on (a link's `#level=` fragment, a
/// chat message). Its bytes are a version byte, the CRC-32 of the record (4 bytes, big-endian)
/// and the record in the level file's compact form compressed by zlib; the code is those bytes
/// in URL-safe base64 (RFC 4648 section 5) without padding. The record inside is read like any
/// record of the level file, so a hostile code meets the same reader and limits.
class ShareCode {
  public:
    static constexpr uint8_t kVersion = 1;
    /// A record inflated past this is refused: no shipped record comes near it.
    static constexpr size_t kMaxRecordBytes = 64 * 1024;

    /// The code of the level's compact record.
    static std::string encode(const LevelData& level);
    /// The code of a record text as it stands.
    static std::string encodeRecord(std::string_view record);
    /// The record text a code holds. Whitespace around the code is ignored, and so is the
    /// address before a "#level=" (a whole link may be pasted). Throws ShareCodeError.
    static std::string decodeRecord(std::string_view code);
    /// The level a code holds. Throws ShareCodeError, also for a record that does not read
    /// (naming the byte of the record).
    static LevelData decode(std::string_view code);
};
