// The three shipped loops analysed as music: one piece at three intensities, so that a
// cross-fade between any two of them stays in time and in key.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "engine/audio/AudioLibrary.h"
#include "engine/io/Resources.h"
#include "levels/LevelManager.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kRate = 22050;  // the loops are made at this rate; every other sample is exact
constexpr double kBeatsPerMinute = 112.0;
constexpr int kBars = 8;

struct Loop {
    std::string name;
    std::vector<float> mono;  // -1..1 at kRate
};

std::vector<Loop> loadLoops() {
    engine::Resources resources(TICKSHOT_SOURCE_DIR, LevelManager::ROOT_FOLDER);
    std::vector<Loop> loops;
    for (const auto& clip : engine::AudioLibrary().loadFolder(resources, "loops")) {
        Loop loop{clip->name, {}};
        for (size_t i = 0; i + 1 < clip->pcm().size(); i += 4)
            loop.mono.push_back((clip->pcm()[i] + clip->pcm()[i + 1]) / 65536.0f);
        loops.push_back(std::move(loop));
    }
    return loops;
}

double rmsDecibels(const std::vector<float>& x) {
    double sum = 0.0;
    for (float v : x) sum += double{v} * v;
    return 10.0 * std::log10(sum / static_cast<double>(x.size()));
}

/// Beats per minute: the onset strength (rises of the loudness in 128-sample hops) compared
/// with itself shifted by one to four beats, for beats of 70 to 170 bpm; the loop wraps.
double tempo(const std::vector<float>& x) {
    const size_t hop = 128;
    std::vector<double> loudness;
    for (size_t i = 0; i + hop <= x.size(); i += hop) {
        double e = 0.0;
        // The first difference weighs the attacks (ticks, plucks, drums) over the held pads.
        for (size_t j = std::max<size_t>(i, 1); j < i + hop; ++j)
            e += double{x[j] - x[j - 1]} * (x[j] - x[j - 1]);
        loudness.push_back(std::sqrt(e));
    }
    const size_t n = loudness.size();
    std::vector<double> onset(n, 0.0);
    for (size_t i = 0; i < n; ++i)
        onset[i] = std::max(0.0, loudness[i] - loudness[(i + n - 1) % n]);
    const double mean = std::accumulate(onset.begin(), onset.end(), 0.0) / static_cast<double>(n);
    for (double& o : onset) o -= mean;
    auto autocorrelation = [&](size_t lag) {
        double sum = 0.0;
        for (size_t i = 0; i < n; ++i) sum += onset[i] * onset[(i + lag) % n];
        return sum;
    };
    const double hopSeconds = static_cast<double>(hop) / kRate;
    size_t best = 0;
    double bestScore = -1e300;
    for (size_t lag = static_cast<size_t>(60.0 / 170 / hopSeconds);
         lag <= static_cast<size_t>(60.0 / 70 / hopSeconds); ++lag) {
        double score = 0.0;
        for (size_t k = 1; k <= 4; ++k) score += autocorrelation(k * lag);
        if (score > bestScore) {
            bestScore = score;
            best = lag;
        }
    }
    return 60.0 / (static_cast<double>(best) * hopSeconds);
}

/// Energy per pitch class (0 = C) of the notes A2..C6, from Goertzel filters over 4096-sample
/// blocks of [from, to).
std::array<double, 12> chroma(const std::vector<float>& x, size_t from, size_t to) {
    std::array<double, 12> classes{};
    const size_t block = 4096;
    for (int midi = 45; midi <= 84; ++midi) {
        const double hz = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
        const double coefficient = 2.0 * std::cos(2.0 * kPi * hz / kRate);
        for (size_t start = from; start + block <= to; start += block) {
            double s1 = 0.0, s2 = 0.0;
            for (size_t i = start; i < start + block; ++i) {
                const double s0 = x[i] + coefficient * s1 - s2;
                s2 = s1;
                s1 = s0;
            }
            classes[static_cast<size_t>(midi % 12)] += s1 * s1 + s2 * s2 - coefficient * s1 * s2;
        }
    }
    return classes;
}

double correlation(const std::array<double, 12>& a, const std::array<double, 12>& b) {
    const double ma = std::accumulate(a.begin(), a.end(), 0.0) / 12;
    const double mb = std::accumulate(b.begin(), b.end(), 0.0) / 12;
    double ab = 0.0, aa = 0.0, bb = 0.0;
    for (size_t i = 0; i < 12; ++i) {
        ab += (a[i] - ma) * (b[i] - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (b[i] - mb) * (b[i] - mb);
    }
    return ab / std::sqrt(aa * bb);
}

/// The best-fitting of the 24 major and minor keys (Krumhansl-Kessler profiles), as
/// "A minor" etc.
std::string keyOf(const std::array<double, 12>& classes) {
    const std::array<double, 12> major = {6.35, 2.23, 3.48, 2.33, 4.38, 4.09,
                                          2.52, 5.19, 2.39, 3.66, 2.29, 2.88};
    const std::array<double, 12> minor = {6.33, 2.68, 3.52, 5.38, 2.60, 3.53,
                                          2.54, 4.75, 3.98, 2.69, 3.34, 3.17};
    const char* names[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    std::string best;
    double bestScore = -2.0;
    for (int tonic = 0; tonic < 12; ++tonic)
        for (int mode = 0; mode < 2; ++mode) {
            std::array<double, 12> profile{};
            for (int i = 0; i < 12; ++i)
                profile[static_cast<size_t>((tonic + i) % 12)] =
                    (mode == 0 ? major : minor)[static_cast<size_t>(i)];
            const double score = correlation(classes, profile);
            if (score > bestScore) {
                bestScore = score;
                best = std::string(names[tonic]) + (mode == 0 ? " major" : " minor");
            }
        }
    return best;
}

/// The best-fitting major or minor triad.
std::string chordOf(const std::array<double, 12>& classes) {
    const char* names[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    std::string best;
    double bestScore = -2.0;
    for (int root = 0; root < 12; ++root)
        for (int third : {4, 3}) {
            std::array<double, 12> triad{};
            for (int interval : {0, third, 7})
                triad[static_cast<size_t>((root + interval) % 12)] = 1.0;
            const double score = correlation(classes, triad);
            if (score > bestScore) {
                bestScore = score;
                best = std::string(names[root]) + (third == 4 ? " major" : " minor");
            }
        }
    return best;
}

TEST(MusicLoops, ThreeLayersOfOnePieceInOneTempoAndKeyRisingInLevel) {
    const std::vector<Loop> loops = loadLoops();
    ASSERT_EQ(loops.size(), 3u);
    EXPECT_EQ(loops[0].name, "1_soft");
    EXPECT_EQ(loops[1].name, "2_medium");
    EXPECT_EQ(loops[2].name, "3_forte");

    // Same length, eight bars of four beats.
    const size_t frames = loops[0].mono.size();
    const double bar = 4 * 60.0 / kBeatsPerMinute;
    EXPECT_NEAR(static_cast<double>(frames) / kRate, kBars * bar, 1e-3);
    for (const Loop& loop : loops) EXPECT_EQ(loop.mono.size(), frames) << loop.name;

    std::vector<double> levels;
    for (const Loop& loop : loops) {
        levels.push_back(rmsDecibels(loop.mono));
        EXPECT_NEAR(tempo(loop.mono), kBeatsPerMinute, 1.5) << loop.name;
        EXPECT_EQ(keyOf(chroma(loop.mono, 0, frames)), "A minor") << loop.name;
        float peak = 0.0f;
        for (float v : loop.mono) peak = std::max(peak, std::fabs(v));
        EXPECT_LT(peak, 0.999f) << loop.name << " clips";
    }
    // Each layer is clearly louder than the one below it, the soft one still well audible.
    EXPECT_GT(levels[0], -30.0);
    EXPECT_GT(levels[1] - levels[0], 2.0);
    EXPECT_GT(levels[2] - levels[1], 2.0);

    // Bar for bar the same harmony: each bar's best-fitting chord is the same in every layer,
    // and the chords follow Am F C G Am F Dm E.
    const size_t barFrames = frames / kBars;
    std::vector<std::string> expected = {"A minor", "F major", "C major", "G major",
                                         "A minor", "F major", "D minor", "E major"};
    for (const Loop& loop : loops) {
        std::vector<std::string> chords;
        for (int b = 0; b < kBars; ++b) {
            const size_t from = static_cast<size_t>(b) * barFrames;
            chords.push_back(chordOf(chroma(loop.mono, from, from + barFrames)));
        }
        EXPECT_EQ(chords, expected) << loop.name;
    }
}

}  // namespace
