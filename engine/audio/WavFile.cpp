/*
 * Converts between the bytes of a WAV file and interleaved 16-bit samples. Reading loads the whole
 * file into a string, then walks its chunks to find the format and the data, and copies samples
 * only once both are known. The byte helpers do no bounds checks, so the parser compares sizes
 * with the bytes at hand before it reads. Encoding writes the same layout back with a fixed
 * header.
 */
#include "engine/audio/WavFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/io/Resources.h"

namespace engine {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 384000;
// Far above any clip of the game; keeps a corrupt size from asking for gigabytes.
constexpr size_t kMaxFileBytes = size_t{256} << 20;

// Little-endian: bytes 34 12 (hex) give 0x1234. The casts to uint8_t matter where char is signed,
// as a byte from 0x80 up would otherwise extend its sign over the high byte. The caller ensures
// that `at + 1` is inside the string.
uint16_t u16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1])
                                                                   << 8);
}

uint32_t u32(const std::string& b, size_t at) {
    // The high half is widened before the shift; left as uint16_t it would promote to int and
    // could shift into the sign bit.
    return static_cast<uint32_t>(u16(b, at)) | static_cast<uint32_t>(u16(b, at + 2)) << 16;
}

void put16(std::string& b, uint16_t v) {
    b.push_back(static_cast<char>(v & 0xFF));
    b.push_back(static_cast<char>(v >> 8));
}

void put32(std::string& b, uint32_t v) {
    put16(b, static_cast<uint16_t>(v & 0xFFFF));
    put16(b, static_cast<uint16_t>(v >> 16));
}

/// A chunk id as text, with bytes that are not printable shown as '?'.
[[noreturn]] void fail(const std::string& path, const std::string& what) {
    throw FileError(path + ": " + what);
}

std::string chunkName(const std::string& b, size_t at) {
    std::string id = b.substr(at, 4);
    for (char& c : id)
        if (c < 0x20 || c > 0x7E) c = '?';
    return "'" + id + "'";
}

struct Format {
    uint16_t tag = 0;
    int channels = 0;
    int rate = 0;
    // Bytes of one frame, that is one sample for each channel.
    int blockAlign = 0;
    int bits = 0;
};

// The caller has already checked that `size` bytes from `at` lie within the file, so the length
// checks here are enough to cover every read.
Format parseFormat(const std::string& b, size_t at, uint32_t size, const std::string& path) {
    if (size < 16)
        fail(path, "fmt chunk is " + std::to_string(size) + " bytes, at least 16 expected");
    Format f;
    f.tag = u16(b, at);
    f.channels = u16(b, at + 2);
    // Capped so that a huge rate does not turn negative in the int; the capped value still fails
    // the range check below.
    f.rate = static_cast<int>(std::min<uint32_t>(u32(b, at + 4), 0x7FFFFFFF));
    f.blockAlign = u16(b, at + 12);
    f.bits = u16(b, at + 14);
    if (f.tag == kFormatExtensible) {
        // The sub-format GUID starts with the plain format tag.
        if (size < 40)
            fail(path, "extensible fmt chunk is " + std::to_string(size) + " bytes, 40 expected");
        // The tag follows 16 basic bytes, a 2-byte extension size, 2 bytes of valid bits and a
        // 4-byte channel mask, hence offset 24. The 16-byte GUID ends at 40.
        f.tag = u16(b, at + 24);
    }
    if (f.tag != kFormatPcm)
        fail(path, "unsupported sample format " + std::to_string(f.tag) + " (only integer PCM)");
    if (f.bits != 16)
        fail(path, "unsupported " + std::to_string(f.bits) + " bits per sample (only 16-bit PCM)");
    if (f.channels != 1 && f.channels != 2)
        fail(path, "unsupported channel count " + std::to_string(f.channels) + " (mono or stereo)");
    if (f.rate < kMinRate || f.rate > kMaxRate)
        fail(path, "sample rate " + std::to_string(f.rate) + " Hz is out of range");
    // Mono needs 2 and stereo 4. This also guarantees that `decode` never divides by zero when it
    // counts frames.
    if (f.blockAlign != f.channels * 2)
        fail(path, "block align " + std::to_string(f.blockAlign) + " does not match " +
                       std::to_string(f.channels) + " channels of 16 bits");
    return f;
}

}  // namespace

WavFile WavFile::decode(const std::string& b, const std::string& path) {
    if (b.size() < 12)
        fail(path, "truncated header: " + std::to_string(b.size()) +
                       " bytes, a WAV file has at least 12");
    if (b.compare(0, 4, "RIFF") != 0)
        fail(path, "not a RIFF file (starts with " + chunkName(b, 0) + ")");
    if (b.compare(8, 4, "WAVE") != 0)
        fail(path, "not a WAVE file (RIFF type " + chunkName(b, 8) + ")");

    // Some writers leave the RIFF size 0 or all ones while streaming: then the file decides.
    // Bytes after the RIFF chunk are not part of the file's audio.
    uint32_t riffSize = u32(b, 4);
    if (riffSize < 4) fail(path, "RIFF size " + std::to_string(riffSize) + " is too small");
    size_t end = b.size();
    // The RIFF size leaves out its own 8-byte header: with size 44 in a 60-byte file the walk ends
    // at byte 52. A size beyond the file leaves the end at the file's last byte.
    if (riffSize != 0 && riffSize != 0xFFFFFFFF && size_t{riffSize} + 8 < end)
        end = size_t{riffSize} + 8;

    bool haveFormat = false;
    Format format;
    size_t dataAt = 0;
    uint32_t dataSize = 0;
    bool haveData = false;
    size_t pos = 12;
    // `pos` must not pass `end` here, or the unsigned difference would wrap to a huge number; the
    // break at the bottom of the loop keeps that true.
    while (end - pos >= 8) {
        uint32_t size = u32(b, pos + 4);
        size_t body = pos + 8;
        bool isFormat = b.compare(pos, 4, "fmt ") == 0;
        bool isData = b.compare(pos, 4, "data") == 0;
        // Compared with the bytes left instead of adding `size` to `body`, so a huge size cannot
        // overflow the sum.
        if (size > end - body) {
            // Junk after complete audio is tolerated; a cut chunk the audio needs is not.
            if (haveFormat && haveData && !isFormat && !isData) break;
            fail(path, chunkName(b, pos) + " chunk of " + std::to_string(size) + " bytes at byte " +
                           std::to_string(pos) + " runs past the end of the file (" +
                           std::to_string(end - body) + " bytes left)");
        }
        // The first chunk of each kind wins and later ones are skipped. Data may come before the
        // format, so only its place is noted here.
        if (isFormat && !haveFormat) {
            format = parseFormat(b, body, size, path);
            haveFormat = true;
        } else if (isData && !haveData) {
            dataAt = body;
            dataSize = size;
            haveData = true;
        }
        // Chunks are padded to even length: a body at 20 with 5 bytes puts the next chunk at 26.
        // If the last chunk lacks its pad byte, `pos` lands one past `end` and the walk stops.
        pos = body + size + (size & 1);
        if (pos > end) break;
    }
    if (!haveFormat) fail(path, "no fmt chunk");
    if (!haveData) fail(path, "no data chunk");

    WavFile wav;
    wav.sampleRate = format.rate;
    wav.channels = format.channels;
    // A trailing partial frame is dropped.
    size_t frames = dataSize / format.blockAlign;
    wav.samples.resize(frames * format.channels);
    for (size_t i = 0; i < wav.samples.size(); ++i)
        wav.samples[i] = static_cast<int16_t>(u16(b, dataAt + 2 * i));
    return wav;
}

WavFile WavFile::read(const std::string& path) { return decode(readBytes(path), path); }

std::string WavFile::readBytes(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) throw FileError(path + ": cannot read: " + std::strerror(errno));
    // Closes the file before handing back the error, so neither throw below leaks the handle.
    auto tooLarge = [&path, file] {
        std::fclose(file);
        return FileError(path + ": too large for a sound clip (over " +
                         std::to_string(kMaxFileBytes >> 20) + " MB)");
    };
    // Read in one go into a string of the file's size; only a file that grew meanwhile reads
    // on past it.
    std::string bytes;
    struct stat st {};
    // When the size is unknown or zero, `bytes` stays empty and the loop below reads the whole
    // content piece by piece.
    if (::fstat(::fileno(file), &st) == 0 && st.st_size > 0) {
        if (static_cast<uint64_t>(st.st_size) > kMaxFileBytes) throw tooLarge();
        bytes.resize(static_cast<size_t>(st.st_size));
    }
    size_t used = std::fread(bytes.data(), 1, bytes.size(), file);
    // A short read means the end or an error came early, so reading on is pointless; the resize
    // below then cuts off the unfilled tail.
    if (used == bytes.size()) {
        char more[65536];
        for (size_t got; (got = std::fread(more, 1, sizeof more, file)) > 0;) {
            bytes.append(more, got);
            if (bytes.size() > kMaxFileBytes) throw tooLarge();
        }
        used = bytes.size();
    }
    bytes.resize(used);
    // errno is saved before fclose, which may overwrite it.
    int error = std::ferror(file) ? errno : 0;
    std::fclose(file);
    if (error != 0) throw FileError(path + ": cannot read: " + std::strerror(error));
    return bytes;
}

std::string WavFile::encode() const {
    uint32_t dataBytes = static_cast<uint32_t>(frames() * channels * 2);
    std::string b;
    b.reserve(44 + dataBytes);
    b += "RIFF";
    // The 36 bytes are the WAVE id (4), the whole fmt chunk (24) and the data chunk's header (8).
    // Two stereo frames hold 8 data bytes, so the size is 44 and the file 52 bytes long.
    put32(b, 36 + dataBytes);
    b += "WAVEfmt ";
    put32(b, 16);
    put16(b, kFormatPcm);
    put16(b, static_cast<uint16_t>(channels));
    put32(b, static_cast<uint32_t>(sampleRate));
    put32(b, static_cast<uint32_t>(sampleRate * channels * 2));
    put16(b, static_cast<uint16_t>(channels * 2));
    put16(b, 16);
    b += "data";
    put32(b, dataBytes);
    // Counts whole frames, as `dataBytes` does, so leftover samples of a partial frame are not
    // written and the sizes in the header stay true.
    for (size_t i = 0; i < frames() * channels; ++i) put16(b, static_cast<uint16_t>(samples[i]));
    return b;
}

}  // namespace engine
