#pragma once
// The error of a level record that cannot be read or written.

#include <cstddef>
#include <stdexcept>
#include <string>

/// A record piece that is not a valid level record. The message reads
/// "record 12 at byte 3412: <reason>": the record counts from 1 in file order, the byte is the
/// offset from the start of the text (0-based) where the fault was found, or where the record
/// starts when the fault is its content (a missing key, a value of the wrong type).
class LevelFileError : public std::runtime_error {
  public:
    LevelFileError(size_t recordNumber, size_t byteOffset, const std::string& reason)
        : std::runtime_error("record " + std::to_string(recordNumber) + " at byte " +
                             std::to_string(byteOffset) + ": " + reason),
          recordNumber_(recordNumber),
          byteOffset_(byteOffset),
          reason_(reason) {}

    size_t recordNumber() const { return recordNumber_; }
    size_t byteOffset() const { return byteOffset_; }
    const std::string& reason() const { return reason_; }

  private:
    size_t recordNumber_;
    size_t byteOffset_;
    std::string reason_;
};
