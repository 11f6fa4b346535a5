#pragma once
// The bytes of a 16-bit PCM WAV file, read and written without a device.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// Samples of one 16-bit PCM WAV file, interleaved by channel, at the file's own rate.
/// `decode` walks the RIFF chunks robustly: unknown chunks are skipped (with their pad byte),
/// every size is checked against the file, and a bad file throws FileError whose message starts
/// with `path` and says what is wrong.
class WavFile {
  public:
    int sampleRate = 44100;
    int channels = 1;
    std::vector<int16_t> samples;

    /// Frames (samples per channel).
    size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }

    /// Parses the bytes of a file; `path` only names it in errors.
    static WavFile decode(const std::string& bytes, const std::string& path);
    /// Reads and parses a file. Throws FileError naming it.
    static WavFile read(const std::string& path);
    /// The bytes of a file, refusing one too large for a clip. Throws FileError naming it.
    static std::string readBytes(const std::string& path);
    /// The canonical 44-byte-header file of these samples (little-endian PCM).
    std::string encode() const;
};

}  // namespace engine
