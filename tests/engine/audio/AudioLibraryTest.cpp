/*
 * Checks how WAV files become clips of 16-bit stereo at 44100 Hz, and what the library gives when
 * a file is absent, broken or rewritten. The scratch tests encode small files, write them to a
 * temporary folder and read them back by path, by resource name or by folder. The BuiltClips tests
 * read the game's own sounds from the source tree instead, so those must have been built first.
 * Where failures are expected, captured log lines are counted as well, since a broken file must be
 * reported without stopping the caller.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>

#include "engine/audio/AudioLibrary.h"
#include "engine/audio/WavFile.h"
#include "engine/io/Resources.h"
#include "tests/testkit/AudioTestSupport.h"

namespace {

using namespace audio_test;
using engine::AudioClipPtr;
using engine::AudioLibrary;
using engine::FileError;
using engine::Resources;
using engine::WavFile;

namespace fs = std::filesystem;

/// A project root in a scratch folder with an asset folder "Art" whose resources to fill.
struct Project {
    // Declared first because the initializer of resources uses it, and members are initialized in
    // the order of their declaration.
    TempDir dir;
    std::string resources = dir / "Art/Resources";
    Project() { fs::create_directories(resources); }
    void put(const std::string& name, const std::string& bytes) {
        // Names may hold subfolders, as in "sounds/hit.wav", so the parent folder is made before
        // the file.
        fs::create_directories(fs::path(resources + "/" + name).parent_path());
        writeFile(resources + "/" + name, bytes);
    }
};

// Samples are interleaved: with two channels, each pair of values is one frame.
std::string wavBytes(int rate, int channels, std::vector<int16_t> samples) {
    WavFile wav;
    wav.sampleRate = rate;
    wav.channels = channels;
    wav.samples = std::move(samples);
    return wav.encode();
}

// Clips are stereo even when the file was mono, so a frame is two samples.
size_t framesOf(const AudioClipPtr& clip) { return clip->pcm().size() / 2; }

TEST(AudioLibrary, ResamplesToTheDeviceRateInStereo) {
    AudioLibrary library;
    struct Case {
        int rate, channels;
        size_t frames, expected;
    };
    // The expected count is frames * 44100 / rate, rounded to nearest. Three frames at 8000 Hz
    // give 16.54, so 17; one frame at 96000 Hz gives 0.46, so none.
    const Case cases[] = {
        {44100, 1, 100, 100}, {22050, 1, 100, 200}, {11025, 2, 7, 28}, {48000, 1, 480, 441},
        {8000, 2, 3, 17},     {96000, 1, 1, 0},     {22050, 1, 0, 0},  {32000, 1, 32000, 44100},
    };
    TempDir dir;
    for (const Case& c : cases) {
        // Each round rewrites the same path, so a clip wrongly kept from the round before would
        // show up as a wrong length.
        writeFile(dir / "a.wav",
                  wavBytes(c.rate, c.channels, std::vector<int16_t>(c.frames * c.channels, 1000)));
        AudioClipPtr clip = library.readWav(dir / "a.wav", "a");
        EXPECT_EQ(framesOf(clip), c.expected) << c.rate << " Hz, " << c.frames << " frames";
        // The length comes from the resampled frames, not from the source: 17 / 44100 in the 8000
        // Hz case, slightly more than 3 / 8000.
        EXPECT_FLOAT_EQ(clip->length, static_cast<float>(c.expected) / 44100.0f);
        // A steady level stays steady through the interpolation.
        EXPECT_TRUE(std::all_of(clip->pcm().begin(), clip->pcm().end(), [](int16_t s) {
            return s == 1000;
        })) << c.rate;
    }
}

TEST(AudioLibrary, InterpolatesBetweenFramesAndKeepsTheChannels) {
    AudioLibrary library;
    TempDir dir;
    // At half the device rate every second output frame lies midway between two source frames: 0,
    // 50, 100, 150, 200. The sixth lies past the last source frame and repeats it. Each value
    // appears twice, once for each channel.
    writeFile(dir / "mono.wav", wavBytes(22050, 1, {0, 100, 200}));
    EXPECT_EQ(library.readWav(dir / "mono.wav", "m")->pcm(),
              (std::vector<int16_t>{0, 0, 50, 50, 100, 100, 150, 150, 200, 200, 200, 200}));
    // Half-way samples round half away from zero, on both sides of it.
    writeFile(dir / "odd.wav", wavBytes(22050, 2, {1, -1, 2, -4}));
    // The left channel's midpoint of 1 and 2 is 1.5 and becomes 2; the right one's, of -1 and -4,
    // is -2.5 and becomes -3.
    EXPECT_EQ(library.readWav(dir / "odd.wav", "o")->pcm(),
              (std::vector<int16_t>{1, -1, 2, -3, 2, -4, 2, -4}));
    writeFile(dir / "stereo.wav", wavBytes(44100, 2, {1, -1, 2, -2}));
    EXPECT_EQ(library.readWav(dir / "stereo.wav", "s")->pcm(),
              (std::vector<int16_t>{1, -1, 2, -2}));
}

TEST(AudioLibrary, LoadFindsClipsByResourceName) {
    AudioLibrary library;
    Project project;
    project.put("sounds/hit.wav", wavBytes(44100, 1, std::vector<int16_t>(4410, 7)));
    Resources resources(project.dir.path(), "Art");
    // The name is given without folder root or extension, and the clip is named after its last
    // part.
    AudioClipPtr clip = library.load(resources, "sounds/hit");
    EXPECT_EQ(clip->name, "hit");
    EXPECT_EQ(framesOf(clip), 4410u);
    EXPECT_FLOAT_EQ(clip->length, 0.1f);
}

TEST(AudioLibrary, MissingOrBrokenClipIsSilenceOfTheFallbackLengthLoggedOnce) {
    AudioLibrary library;
    Project project;
    // Cutting at 46 bytes keeps the 44-byte header and one sample, while the header still promises
    // four.
    project.put("sounds/cut.wav", wavBytes(44100, 1, {1, 2, 3, 4}).substr(0, 46));
    Resources resources(project.dir.path(), "Art");
    struct Case {
        std::string name, file, says;
    };
    const Case cases[] = {
        {"sounds/absentForFallback", "sounds/absentForFallback.wav", "cannot read"},
        {"sounds/cut", "sounds/cut.wav", "runs past the end"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        // Two different lengths are asked for, so silence made for the first request must not be
        // handed out unchanged for the second, and the second failure must not be logged again.
        for (float fallback : {0.25f, 2.0f}) {
            AudioClipPtr clip = library.load(resources, c.name, fallback);
            EXPECT_EQ(clip->name, fs::path(c.name).filename().string());
            EXPECT_TRUE(clip->pcm().empty());
            EXPECT_FLOAT_EQ(clip->length, fallback);
        }
        ASSERT_EQ(log.lines.size(), 1u) << c.name;
        EXPECT_NE(log.lines[0].find("AUDIO: " + project.resources + "/" + c.file),
                  std::string::npos)
            << log.lines[0];
        EXPECT_NE(log.lines[0].find(c.says), std::string::npos) << log.lines[0];
    }
}

TEST(AudioLibrary, LoadFolderGivesTheWavFilesSortedAndLeavesOutTheRest) {
    AudioLibrary library;
    Project project;
    // Written in the order b, a, so that the sorted result cannot come from the order of creation.
    project.put("music/b.wav", wavBytes(22050, 1, {1, 1}));
    project.put("music/a.wav", wavBytes(44100, 2, {2, 2}));
    project.put("music/notes.txt", "not a clip");
    project.put("music/c_broken.wav", "RIFF");
    project.put("music/.hidden.wav", wavBytes(44100, 1, {3}));
    Resources resources(project.dir.path(), "Art");
    LogCapture log;
    std::vector<AudioClipPtr> clips = library.loadFolder(resources, "music");
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[0]->name, "a");
    EXPECT_EQ(clips[1]->name, "b");
    EXPECT_EQ(framesOf(clips[1]), 4u);
    // The broken file is the only one reported: the text file and the hidden one are passed over
    // without a word.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("c_broken.wav: truncated header"), std::string::npos)
        << log.lines[0];

    EXPECT_TRUE(library.loadFolder(resources, "noSuchFolder").empty());
    // A missing folder gives an empty list and one log line of its own.
    EXPECT_EQ(log.lines.size(), 2u);
}

/// The clips the build synthesized into the source tree.
class BuiltClips : public ::testing::Test {
  protected:
    Resources resources{TICKSHOT_SOURCE_DIR, "Assets/_Zendrival"};
    // File names are appended to this directly, so it has to end with a separator.
    std::string folder = resources.resourcePath("");
    AudioLibrary library;
};

TEST_F(BuiltClips, ReadBackAsTheirHeadersSay) {
    const std::vector<std::string> files = {"sounds/button",
                                            "sounds/passLevelWithStar",
                                            "sounds/passLevel",
                                            "sounds/hitNormalClock",
                                            "sounds/hitUnNormalClock",
                                            "sounds/gameOver",
                                            "sounds/shoot",
                                            "loops/1_soft",
                                            "loops/2_medium",
                                            "loops/3_forte"};
    size_t bytes = 0;
    for (const std::string& name : files) {
        std::string raw = readFile(folder + name + ".wav");
        // The fixed offsets below reach to byte 44, so a shorter file must stop the test here.
        ASSERT_GE(raw.size(), 44u) << name;
        bytes += raw.size();
        // The canonical header the synthesizer writes, read here without the engine's parser.
        int channels = static_cast<uint8_t>(raw[22]);
        uint32_t rate = readLe32(raw, 24);
        // The field at 40 is the data size in bytes; a frame takes two bytes for each channel.
        uint32_t frames = readLe32(raw, 40) / (2 * channels);
        // Finding "data" at 36 confirms the plain header layout that the other offsets depend on.
        EXPECT_EQ(raw.substr(36, 4), "data") << name;

        AudioClipPtr clip = library.readWav(folder + name + ".wav", name);
        // Adding half the rate before dividing rounds to nearest. The product needs 64 bits, since
        // 32 would overflow from 97392 frames on.
        EXPECT_EQ(framesOf(clip), (uint64_t{frames} * 44100 + rate / 2) / rate) << name;
        EXPECT_NEAR(clip->length, static_cast<double>(frames) / rate, 1.0 / rate) << name;
    }
    // All the clips together must stay under 3 MiB.
    EXPECT_LT(bytes, 3u << 20);
}

TEST_F(BuiltClips, EffectsAreShortAudibleUnclippedAndDistinct) {
    const char* names[] = {"button",           "passLevelWithStar", "passLevel", "hitNormalClock",
                           "hitUnNormalClock", "gameOver",          "shoot"};
    std::vector<AudioClipPtr> clips;
    for (const char* name : names) {
        AudioClipPtr clip = library.readWav(folder + "sounds/" + name + ".wav", name);
        EXPECT_GT(clip->length, 0.02f) << name;
        EXPECT_LT(clip->length, 2.5f) << name;
        double energy = 0;
        int peak = 0;
        for (int16_t s : clip->pcm()) {
            energy += static_cast<double>(s) * s;
            // Widening to int first matters for -32768, whose absolute value does not fit 16 bits.
            peak = std::max(peak, std::abs(int{s}));
        }
        double rms = std::sqrt(energy / static_cast<double>(clip->pcm().size()));
        // The threshold is two percent of full scale, about 655.
        EXPECT_GT(rms, 0.02 * 32768) << name;
        // A sample at the very limit counts as clipped.
        EXPECT_LT(peak, 32767) << name;
        // One-shots start and end in silence: no click at either end.
        EXPECT_LT(std::abs(int{clip->pcm().front()}), 200) << name;
        EXPECT_LT(std::abs(int{clip->pcm().back()}), 200) << name;
        clips.push_back(clip);
    }
    for (size_t i = 0; i < clips.size(); ++i)
        for (size_t j = i + 1; j < clips.size(); ++j)
            EXPECT_NE(clips[i]->pcm(), clips[j]->pcm()) << names[i] << " " << names[j];
}

TEST_F(BuiltClips, LoopsComeInLayerOrderWithOneLengthAndNoSeam) {
    std::vector<AudioClipPtr> loops = library.loadFolder(resources, "loops");
    ASSERT_EQ(loops.size(), 3u);
    EXPECT_EQ(loops[0]->name, "1_soft");
    EXPECT_EQ(loops[1]->name, "2_medium");
    EXPECT_EQ(loops[2]->name, "3_forte");
    for (const AudioClipPtr& loop : loops) {
        // The layers need equal sample counts, or they would drift apart as they repeat.
        EXPECT_EQ(loop->pcm().size(), loops[0]->pcm().size()) << loop->name;
        // 8 bars of 4 beats at 112 bpm.
        EXPECT_NEAR(loop->length, 8 * 4 * 60.0 / 112, 1e-4) << loop->name;
        // The jump from the last frame back to the first is no bigger than the music's own.
        int widest = 0;
        // Samples alternate left and right, so steps of two follow the left channel alone, and the
        // last left sample is the second from the end.
        const std::vector<int16_t>& s = loop->pcm();
        for (size_t i = 2; i < s.size(); i += 2)
            widest = std::max(widest, std::abs(s[i] - s[i - 2]));
        EXPECT_LE(std::abs(s[0] - s[s.size() - 2]), widest) << loop->name;
    }
    // Each layer adds to the one before: the louder ones differ from it.
    EXPECT_NE(loops[0]->pcm(), loops[1]->pcm());
    EXPECT_NE(loops[1]->pcm(), loops[2]->pcm());
}

}  // namespace

TEST(AudioLibrary, AClipIsMadeOnceForTheSameBytesAndAgainWhenTheFileChanges) {
    AudioLibrary library;
    TempDir dir;
    const std::filesystem::path file = dir / "a.wav";
    auto samples = [](int16_t v) { return wavBytes(44100, 1, std::vector<int16_t>(100, v)); };
    writeFile(file, samples(1000));
    AudioClipPtr first = library.readWav(file, "a");
    // Compares pointers: the same clip object is shared, not an equal copy.
    EXPECT_EQ(library.readWav(file, "a"), first);
    // A clip carries its name, so asking under another one must not return the clip called "a".
    EXPECT_EQ(library.readWav(file, "other")->name, "other");
    // Same size, other samples, within the same clock tick: made again at once.
    writeFile(file, samples(-1000));
    AudioClipPtr second = library.readWav(file, "a");
    EXPECT_NE(second, first);
    EXPECT_EQ(second->pcm().front(), -1000);
    // Whoever still holds the first clip keeps its samples; a changed file gives a new clip and
    // leaves the old one alone.
    EXPECT_EQ(first->pcm().front(), 1000);
    // An old file, taken on its stamp; rewritten to the same size with its old time put back.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    std::filesystem::last_write_time(file, old);
    AudioClipPtr settled = library.readWav(file, "a");
    // The write time has changed but the content has not, so the existing clip is kept.
    EXPECT_EQ(settled, second) << "the same bytes";
    EXPECT_EQ(library.readWav(file, "a"), settled);
    writeFile(file, samples(500));
    // Size and write time now both match the earlier read, so they alone cannot reveal the change,
    // yet the new samples must come back.
    std::filesystem::last_write_time(file, old);
    EXPECT_EQ(library.readWav(file, "a")->pcm().front(), 500);
}
