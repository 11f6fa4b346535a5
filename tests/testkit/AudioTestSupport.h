#pragma once
// Helpers of the audio tests: scratch folders, environment guards, WAV bytes built by hand,
// captured log lines.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/platform/Log.h"
#include "tests/testkit/TestSupport.h"

namespace audio_test {

using test_support::EnvGuard;
using test_support::LogCapture;
using test_support::readFile;
using test_support::TempDir;
using test_support::writeFile;

inline std::string le16(uint16_t v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

inline std::string le32(uint32_t v) {
    return le16(static_cast<uint16_t>(v & 0xFFFF)) + le16(static_cast<uint16_t>(v >> 16));
}

inline uint32_t readLe32(const std::string& b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(b[at + i]);
    return v;
}

/// A chunk with its header and pad byte.
inline std::string chunk(const std::string& id, const std::string& body) {
    std::string c = id + le32(static_cast<uint32_t>(body.size())) + body;
    if (body.size() % 2) c.push_back('\0');
    return c;
}

/// The body of a fmt chunk.
inline std::string fmtBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits = 16,
                           int blockAlign = -1) {
    uint16_t align = blockAlign < 0 ? static_cast<uint16_t>(channels * bits / 8)
                                    : static_cast<uint16_t>(blockAlign);
    return le16(tag) + le16(channels) + le32(rate) + le32(rate * align) + le16(align) + le16(bits);
}

inline std::string pcm(const std::vector<int16_t>& samples) {
    std::string b;
    for (int16_t s : samples) b += le16(static_cast<uint16_t>(s));
    return b;
}

/// A RIFF/WAVE file of these chunks, with its true size.
inline std::string riff(const std::string& chunks) {
    return "RIFF" + le32(static_cast<uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
}

}  // namespace audio_test
