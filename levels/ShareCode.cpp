/*
 * Packs a level record into a code that can be pasted as text, and unpacks it again. Encoding
 * compresses the record, puts the version and the record's CRC-32 in front and writes it all in
 * base64. Decoding undoes these steps in reverse, and each step has its own ShareCodeError, so the
 * message tells a cut-off code from a damaged one or one of another version.
 */
#include "levels/ShareCode.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "levels/LevelFile.h"
#include "levels/LevelFileError.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr size_t kHeadBytes = 5;  // version, CRC-32

// Three bytes make a 24-bit group of four characters; a rest of n bytes makes n + 1 and no
// padding. The single byte 0x01 becomes "AQ": its top six bits are 0, the next six 16.
std::string base64(const std::vector<uint8_t>& bytes) {
    std::string out;
    out.reserve((bytes.size() * 4 + 2) / 3);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t n = std::min<size_t>(3, bytes.size() - i);
        uint32_t v = static_cast<uint32_t>(bytes[i]) << 16;
        if (n > 1) v |= static_cast<uint32_t>(bytes[i + 1]) << 8;
        if (n > 2) v |= bytes[i + 2];
        for (size_t k = 0; k < n + 1; ++k) out += kAlphabet[(v >> (18 - 6 * k)) & 63];
    }
    return out;
}

// The inverse of kAlphabet; the two must be changed together.
int sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    return -1;
}

std::string shown(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7f) return std::string("'") + c + "'";
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", u);
    return hex;
}

std::vector<uint8_t> unbase64(std::string_view code) {
    // A padded code (from another base64 writer) reads the same.
    while (!code.empty() && code.back() == '=') code.remove_suffix(1);
    std::vector<uint8_t> bytes;
    bytes.reserve(code.size() * 3 / 4);
    uint32_t acc = 0;
    int bits = 0;
    for (size_t i = 0; i < code.size(); ++i) {
        const int v = sextet(code[i]);
        if (v < 0)
            throw ShareCodeError("character " + std::to_string(i + 1) + " (" + shown(code[i]) +
                                 ") is not of URL-safe base64 (A-Z a-z 0-9 - _)");
        // Old bits simply run off the top of `acc`. Fewer than 8 bits are pending before each
        // character, so the cast below keeps just the new byte.
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<uint8_t>(acc >> bits));
        }
    }
    // Each character carries 6 bits, so one left over after groups of four cannot complete a byte:
    // 5 characters are 30 bits, 3 bytes and 6 spare bits.
    if (code.size() % 4 == 1)
        throw ShareCodeError("truncated: " + std::to_string(code.size()) +
                             " characters cannot end a code");
    return bytes;
}

uint32_t crcOf(std::string_view text) {
    return static_cast<uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
}

std::string_view trimmed(std::string_view code) {
    if (const size_t at = code.find("#level="); at != std::string_view::npos)
        code = code.substr(at + 7);
    return LevelFile::trim(code);
}

}  // namespace

std::string ShareCode::encode(const LevelData& level) {
    return encodeRecord(LevelFile::writeRecord(level));
}

std::string ShareCode::encodeRecord(std::string_view record) {
    // `size` goes in as the room for the worst case and comes back from compress2 as the length
    // used, to which the buffer is then cut.
    uLongf size = compressBound(static_cast<uLong>(record.size()));
    std::vector<uint8_t> bytes(kHeadBytes + size);
    const uint32_t crc = crcOf(record);
    bytes[0] = kVersion;
    // Highest byte first, as decodeRecord reads it: 0x12345678 is stored as 12 34 56 78. The value
    // covers the record before compression.
    for (int i = 0; i < 4; ++i) bytes[1 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    if (compress2(bytes.data() + kHeadBytes, &size, reinterpret_cast<const Bytef*>(record.data()),
                  static_cast<uLong>(record.size()), Z_BEST_COMPRESSION) != Z_OK)
        throw ShareCodeError("the record could not be compressed");
    bytes.resize(kHeadBytes + size);
    return base64(bytes);
}

std::string ShareCode::decodeRecord(std::string_view code) {
    code = trimmed(code);
    if (code.empty()) throw ShareCodeError("empty: no code was given");
    const std::vector<uint8_t> bytes = unbase64(code);
    if (bytes[0] != kVersion)
        throw ShareCodeError("version " + std::to_string(bytes[0]) + ", this game reads version " +
                             std::to_string(kVersion) + " (made by another version of the game?)");
    // Past this test the four check bytes exist and at least one byte is left to inflate.
    if (bytes.size() <= kHeadBytes)
        throw ShareCodeError("truncated: " + std::to_string(code.size()) +
                             " characters hold no record");
    uint32_t crc = 0;
    for (int i = 0; i < 4; ++i) crc = (crc << 8) | bytes[1 + i];

    z_stream z{};
    if (inflateInit(&z) != Z_OK) throw ShareCodeError("the decompressor did not start");
    z.next_in = const_cast<Bytef*>(bytes.data() + kHeadBytes);
    z.avail_in = static_cast<uInt>(bytes.size() - kHeadBytes);
    std::string record;
    char chunk[4096];
    int status = Z_OK;
    // inflate returns Z_OK while it makes progress. When the input runs out before the stream's
    // end, the next round can do nothing and gives Z_BUF_ERROR, which is how a cut-off code is
    // told below.
    while (status == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof chunk;
        status = inflate(&z, Z_NO_FLUSH);
        record.append(chunk, sizeof chunk - z.avail_out);
        // Tested after every chunk, so a small code that inflates hugely is stopped with at most
        // 4096 bytes over the limit in memory.
        if (record.size() > kMaxRecordBytes) {
            inflateEnd(&z);
            throw ShareCodeError("the record inside is larger than " +
                                 std::to_string(kMaxRecordBytes / 1024) + " KiB");
        }
    }
    const size_t left = z.avail_in;
    inflateEnd(&z);
    if (status == Z_BUF_ERROR)
        throw ShareCodeError("truncated: the record stops after " + std::to_string(record.size()) +
                             " bytes (" + std::to_string(code.size()) +
                             " characters; was the code cut off?)");
    if (status != Z_STREAM_END)
        throw ShareCodeError(std::string("damaged: ") + (z.msg ? z.msg : "unreadable") + " after " +
                             std::to_string(record.size()) + " bytes of the record");
    // The stream ended properly but did not use up the code's bytes.
    if (left > 0)
        throw ShareCodeError("damaged: " + std::to_string(left) + " bytes follow the record");
    if (crcOf(record) != crc)
        throw ShareCodeError("the check value does not match the record: the code is damaged");
    return record;
}

LevelData ShareCode::decode(std::string_view code) {
    const std::string record = decodeRecord(code);
    try {
        // The error is turned into a ShareCodeError so that callers have one type to catch; the
        // byte counts within the record, not the code.
        return LevelFile::readRecord(record);
    } catch (const LevelFileError& e) {
        throw ShareCodeError("the level record inside does not read: byte " +
                             std::to_string(e.byteOffset()) + ": " + e.reason());
    }
}
