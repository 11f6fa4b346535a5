/*
 * Feeds WAV bytes to the decoder and checks that they become samples or a FileError that begins
 * with the file's path. Most inputs are built in memory by joining chunks inside a RIFF header,
 * many from the same mono format chunk and four samples. Two tables cover broken files and odd but
 * readable ones, and a loop tries one file cut at each possible length. The last two tests go
 * through the disk, for a round trip and for a missing file.
 */
#include <gtest/gtest.h>

#include "engine/audio/WavFile.h"
#include "engine/io/Resources.h"
#include "tests/testkit/AudioTestSupport.h"

namespace {

using namespace audio_test;
using engine::FileError;
using engine::WavFile;

const std::string kPath = "sounds/broken.wav";

// 24 bytes long: an 8-byte chunk header and a 16-byte body. Offsets into the files built below
// rest on this.
const std::string kMonoFmt = chunk("fmt ", fmtBody(1, 1, 22050));
const std::string kSamples = pcm({100, -200, 300, -400});

TEST(WavFile, BrokenFilesNameTheFileAndTheFault) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* says;
    };
    std::string good = riff(kMonoFmt + chunk("data", kSamples));
    // Same bytes, but the data chunk claims 4000 bytes where 8 follow. The RIFF header takes 12
    // bytes and the fmt chunk 24, so the data chunk starts at 36 and its size field at 40.
    std::string longData = good;
    longData.replace(40, 4, le32(4000));
    // Each case breaks one thing and names words the message must contain. Cutting 3 bytes off the
    // good file leaves 5 of the 8 bytes its data chunk announces. Cutting a file to 24 bytes
    // leaves 4 of the 16 bytes of fmt: 12 for the RIFF header, 8 for the chunk header, then the
    // cut. The short extensible chunk has 16 + 2 = 18 bytes, too few to hold the real sample
    // format.
    const Case cases[] = {
        {"empty file", "", "truncated header"},
        {"header cut short", good.substr(0, 10), "truncated header"},
        {"not RIFF", "RIFX" + good.substr(4), "not a RIFF file"},
        {"not WAVE", good.substr(0, 8) + "AVI " + good.substr(12), "not a WAVE file"},
        {"RIFF size too small", "RIFF" + le32(2) + good.substr(8), "RIFF size 2"},
        {"float samples", riff(chunk("fmt ", fmtBody(3, 1, 22050, 32)) + chunk("data", kSamples)),
         "sample format 3"},
        {"8-bit samples", riff(chunk("fmt ", fmtBody(1, 1, 22050, 8)) + chunk("data", kSamples)),
         "8 bits per sample"},
        {"no channels", riff(chunk("fmt ", fmtBody(1, 0, 22050, 16, 2)) + chunk("data", kSamples)),
         "channel count 0"},
        {"six channels", riff(chunk("fmt ", fmtBody(1, 6, 22050)) + chunk("data", kSamples)),
         "channel count 6"},
        {"rate zero", riff(chunk("fmt ", fmtBody(1, 1, 0)) + chunk("data", kSamples)),
         "sample rate 0"},
        {"wrong block align",
         riff(chunk("fmt ", fmtBody(1, 2, 22050, 16, 2)) + chunk("data", kSamples)),
         "block align 2"},
        {"fmt chunk too short",
         riff(chunk("fmt ", fmtBody(1, 1, 22050).substr(0, 8)) + chunk("data", kSamples)),
         "fmt chunk is 8 bytes"},
        {"extensible fmt too short",
         riff(chunk("fmt ", fmtBody(0xFFFE, 1, 22050) + le16(0)) + chunk("data", kSamples)),
         "extensible fmt chunk is 18 bytes"},
        {"no fmt chunk", riff(chunk("data", kSamples)), "no fmt chunk"},
        {"no data chunk", riff(kMonoFmt + chunk("LIST", "INFOabcd")), "no data chunk"},
        {"data past the end", longData, "'data' chunk of 4000 bytes at byte 36 runs past the end"},
        {"data cut short", good.substr(0, good.size() - 3), "runs past the end"},
        {"fmt past the end", riff(kMonoFmt).substr(0, 24), "'fmt ' chunk of 16 bytes"},
        {"unknown chunk past the end before the audio", riff("junk" + le32(1000) + "xx"),
         "'junk' chunk of 1000 bytes"},
    };
    for (const Case& c : cases) {
        try {
            WavFile::decode(c.bytes, kPath);
            // Reached only when decode returns. An exception of another type is not caught below
            // and fails the test too.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const FileError& e) {
            std::string message = e.what();
            // rfind from position 0 can match only at the front, so this tests a prefix.
            EXPECT_EQ(message.rfind(kPath + ": ", 0), 0u) << c.what << ": " << message;
            EXPECT_NE(message.find(c.says), std::string::npos) << c.what << ": " << message;
        }
    }
}

TEST(WavFile, ReadsAroundWhatItDoesNotNeed) {
    struct Case {
        const char* what;
        std::string bytes;
        int rate, channels;
        std::vector<int16_t> samples;
    };
    // The 22 counts the bytes after it: 2 + 4 + 2 + 14. The real sample format is the 1 before the
    // filler. The filler is arbitrary, so the decoder must go by that number and not by the bytes
    // behind it.
    std::string extensible = fmtBody(0xFFFE, 2, 48000) + le16(22) + le16(16) + le32(3) + le16(1) +
                             std::string(14, '\x01');
    // The odd chunk has a 7-byte body, so the next one starts a byte later than its size says. In
    // the partial frame case 6 bytes hold three samples; a stereo frame needs two, so the third is
    // dropped. Damage after the audio is ignored once both fmt and data are read, and a RIFF size
    // larger than the file is accepted.
    const Case cases[] = {
        {"plain", riff(kMonoFmt + chunk("data", kSamples)), 22050, 1, {100, -200, 300, -400}},
        {"odd-sized chunk before fmt, with its pad byte",
         riff(chunk("LIST", "INFOodd") + kMonoFmt + chunk("data", kSamples)),
         22050,
         1,
         {100, -200, 300, -400}},
        {"data before fmt",
         riff(chunk("data", kSamples) + kMonoFmt),
         22050,
         1,
         {100, -200, 300, -400}},
        {"longer fmt chunk",
         riff(chunk("fmt ", fmtBody(1, 1, 22050) + le16(0)) + chunk("data", kSamples)),
         22050,
         1,
         {100, -200, 300, -400}},
        {"extensible PCM stereo",
         riff(chunk("fmt ", extensible) + chunk("data", kSamples)),
         48000,
         2,
         {100, -200, 300, -400}},
        {"partial last frame dropped",
         riff(chunk("fmt ", fmtBody(1, 2, 8000)) + chunk("data", kSamples.substr(0, 6))),
         8000,
         2,
         {100, -200}},
        {"junk after the audio",
         riff(kMonoFmt + chunk("data", kSamples)) + "junk" + le32(99),
         22050,
         1,
         {100, -200, 300, -400}},
        {"cut chunk after the audio",
         riff(kMonoFmt + chunk("data", kSamples) + "LIST" + le32(99)),
         22050,
         1,
         {100, -200, 300, -400}},
        {"RIFF size of a streaming writer",
         "RIFF" + le32(0xFFFFFFFF) + "WAVE" + kMonoFmt + chunk("data", kSamples),
         22050,
         1,
         {100, -200, 300, -400}},
        {"no samples", riff(kMonoFmt + chunk("data", "")), 22050, 1, {}},
    };
    for (const Case& c : cases) {
        try {
            WavFile wav = WavFile::decode(c.bytes, kPath);
            EXPECT_EQ(wav.sampleRate, c.rate) << c.what;
            EXPECT_EQ(wav.channels, c.channels) << c.what;
            EXPECT_EQ(wav.samples, c.samples) << c.what;
        } catch (const FileError& e) {
            // Caught here so that the failure names its case and the loop goes on to the next.
            ADD_FAILURE() << c.what << ": " << e.what();
        }
    }
}

TEST(WavFile, EveryCutOfAFileDecodesOrFailsCleanly) {
    // 88 bytes in all: 12 for the RIFF header, 16 for LIST with its pad byte, 24 for fmt, 24 for
    // data and 12 for the trailing chunk.
    std::string whole = riff(chunk("LIST", "INFOxyz") + chunk("fmt ", fmtBody(1, 2, 11025)) +
                             chunk("data", pcm({1, 2, 3, 4, 5, 6, 7, 8})) + chunk("cue ", "abcd"));
    size_t decoded = 0;
    // The bound includes the full size, so the uncut file is tried as well. Cuts to 0 to 75 bytes
    // end before the audio is complete and must fail; 76 to 88 must decode, which makes 13.
    for (size_t n = 0; n <= whole.size(); ++n) {
        try {
            WavFile wav = WavFile::decode(whole.substr(0, n), kPath);
            // A cut that decodes must give all eight samples; a shortened list is not a valid
            // outcome.
            EXPECT_EQ(wav.samples, (std::vector<int16_t>{1, 2, 3, 4, 5, 6, 7, 8})) << n;
            ++decoded;
        } catch (const FileError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(kPath, 0), 0u) << n;
        }
    }
    // The file as a whole, and every cut through the trailing chunk after the audio.
    EXPECT_EQ(decoded, 1 + chunk("cue ", "abcd").size());
}

TEST(WavFile, EncodeThenDecodeKeepsEverySample) {
    struct Case {
        int rate, channels;
        std::vector<int16_t> samples;
    };
    // Includes both ends of the 16-bit range and a file with no samples.
    const Case cases[] = {
        {22050, 1, {0, 1, -1, 32767, -32768, 1234}},
        {44100, 2, {5, -5, 32767, -32768}},
        {8000, 1, {}},
    };
    // One directory serves all cases, and each overwrites the same file. The files shrink from 56
    // to 52 to 44 bytes, so bytes left over from the case before would show in the size check.
    TempDir dir;
    for (const Case& c : cases) {
        WavFile wav;
        wav.sampleRate = c.rate;
        wav.channels = c.channels;
        wav.samples = c.samples;
        writeFile(dir / "clip.wav", wav.encode());
        WavFile back = WavFile::read(dir / "clip.wav");
        EXPECT_EQ(back.sampleRate, c.rate);
        EXPECT_EQ(back.channels, c.channels);
        EXPECT_EQ(back.samples, c.samples);
        // The 44 bytes are 12 for the RIFF header, 24 for the fmt chunk and 8 for the data header;
        // each sample adds 2.
        EXPECT_EQ(readFile(dir / "clip.wav").size(), 44 + 2 * c.samples.size());
    }
}

TEST(WavFile, MissingFileIsAFileErrorNamingIt) {
    TempDir dir;
    // The directory is new and nothing is written to it, so the path cannot exist.
    std::string path = dir / "nothing.wav";
    try {
        WavFile::read(path);
        ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(std::string(e.what()).rfind(path + ": cannot read", 0), 0u) << e.what();
    }
}

}  // namespace
