// The shipped level file: every level played to the end with an earnable star timed by the
// one rule, numbered 1..N, laid out by the design rules, no two boards alike (nor mirror
// images), growing harder band by band, each special clock met alone first and apart from the
// others, bank shots, and a picture for each level.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "engine/io/Resources.h"
#include "engine/render/Png.h"
#include "levels/LevelFile.h"
#include "levels/LevelManager.h"
#include "tests/testkit/TestSupport.h"
#include "tools/LevelChecker.h"
#include "tools/LevelDesigner.h"
#include "tools/StarTimeRule.h"

namespace {

const std::string& shippedText() {
    static const std::string text = engine::Resources::readText(std::string(TICKSHOT_SOURCE_DIR) +
                                                                "/" + LevelManager::DATA_PATH);
    return text;
}

// The records of the shipped file, read and checked but not played.
const LevelChecker::Report& shippedRecords() {
    static const LevelChecker::Report report = [] {
        LevelChecker::Options options;
        options.play = false;
        return LevelChecker::check(shippedText(), options);
    }();
    return report;
}

float fastestHand(const LevelData& level) {
    float most = 0.0f;
    for (const ClockData& c : level.listClockData) most = std::max(most, c.arrowRotatingSpeed);
    return most;
}

float smallestClock(const LevelData& level) {
    float least = 1.0f;
    for (const ClockData& c : level.listClockData) least = std::min(least, c.scale.x);
    return least;
}

template <class F>
double meanOver(const std::vector<LevelChecker::LevelReport>& levels, size_t from, size_t to,
                F value) {
    double sum = 0.0;
    for (size_t i = from; i < to; ++i) sum += value(levels[i].level);
    return sum / static_cast<double>(to - from);
}

TEST(ShippedLevels, EveryLevelIsSolvedWithAStarThatCanBeEarned) {
    // Every level played to its end: the one test here that plays them all.
    const LevelChecker::Report report = LevelChecker::check(shippedText(), {});
    for (const std::string& p : report.fileProblems) ADD_FAILURE() << p;
    int bankShots = 0;
    for (const LevelChecker::LevelReport& level : report.levels) {
        SCOPED_TRACE(level.describe());
        EXPECT_TRUE(level.ok());
        ASSERT_TRUE(level.played);
        EXPECT_EQ(level.run.outcome, LevelRun::Outcome::Solved);
        EXPECT_GE(level.level.getStarTime, level.run.time);
        EXPECT_TRUE(level.run.star);
        // The solver's bot only fires shots it is sure of: one shot per clock but the one
        // shooting last, more when a fill-grid clock refilled the field.
        for (const LevelRun::Shot& shot : level.run.shots) EXPECT_TRUE(shot.hit);
        EXPECT_GE(level.run.shots.size() + 1, level.level.listClockData.size());
        if (level.bankShot) ++bankShots;
    }
    // Near copies are faults of the file: none.
    EXPECT_TRUE(report.ok());
    // Bank shots, each on a board of its own (near copies are faults above).
    EXPECT_GE(bankShots, 6);
    // The routes grow harder band by band of ten levels; a band of gentle boards after a new
    // kind may ease a little, and the last band is well above the first.
    ASSERT_GE(report.levels.size(), 40u);
    std::vector<double> bands;
    for (size_t from = 0; from + 10 <= report.levels.size(); from += 10) {
        double sum = 0.0;
        for (size_t i = from; i < from + 10; ++i)
            sum += LevelDesigner::hardness(report.levels[i].run);
        bands.push_back(sum / 10.0);
    }
    for (size_t b = 0; b + 1 < bands.size(); ++b)
        EXPECT_LE(bands[b], bands[b + 1] + 0.25) << "levels " << 10 * b + 1 << ".." << 10 * b + 20;
    EXPECT_LT(bands.front() + 0.6, bands.back());
}

// Every star time is the one the star-time rule gives, the rule the editor suggests by.
TEST(ShippedLevels, TimeEveryStarByTheOneRule) {
    for (const LevelChecker::LevelReport& level : shippedRecords().levels) {
        const StarTimeRule::Suggestion s =
            StarTimeRule::suggest(level.level, StarTimeRule::kPlays, nullptr, 2);
        EXPECT_EQ(level.level.getStarTime, s.starTime) << "level " << level.level.levelNumber;
        // The average player earns it in some of its plays.
        EXPECT_GT(s.stars, 0) << "level " << level.level.levelNumber;
    }
}

TEST(ShippedLevels, AreNumberedOneToNOnceEachInTheWritersForm) {
    const LevelChecker::Report& report = shippedRecords();
    ASSERT_GE(report.records, 150u);
    ASSERT_EQ(report.levels.size(), report.records);
    std::string rewritten;
    for (size_t i = 0; i < report.levels.size(); ++i) {
        EXPECT_EQ(report.levels[i].level.levelNumber, static_cast<int>(i) + 1);
        rewritten += LevelFile::writeRecord(report.levels[i].level) + ";\n";
    }
    // In file order, each record as the writer puts it, followed by ";\n", and nothing else.
    EXPECT_EQ(rewritten, shippedText());
}

TEST(ShippedLevels, KeepTheLayoutRules) {
    for (const LevelChecker::LevelReport& level : shippedRecords().levels) {
        std::vector<std::string> faults = LevelDesigner::layoutFaults(level.level);
        for (const std::string& f : faults)
            ADD_FAILURE() << "level " << level.level.levelNumber << ": " << f;
    }
}

TEST(ShippedLevels, GrowHarder) {
    const auto& levels = shippedRecords().levels;
    ASSERT_GE(levels.size(), 40u);
    auto clocks = [](const LevelData& l) { return static_cast<double>(l.listClockData.size()); };
    const size_t n = levels.size();
    EXPECT_EQ(levels[0].level.listClockData.size(), 2u);
    EXPECT_LT(meanOver(levels, 0, 20, clocks) + 4.0, meanOver(levels, n - 20, n, clocks));
    EXPECT_LT(meanOver(levels, 0, 20, fastestHand) + 60.0,
              meanOver(levels, n - 20, n, fastestHand));
    EXPECT_GT(meanOver(levels, 0, 20, smallestClock), meanOver(levels, n - 20, n, smallestClock));
}

TEST(ShippedLevels, MeetEachSpecialClockAloneFirstAndFillTheGridRarely) {
    const auto& levels = shippedRecords().levels;
    std::map<ClockType, int> firstLevel;
    int fillGridLevels = 0;
    for (const LevelChecker::LevelReport& report : levels) {
        std::set<ClockType> kinds;
        for (const ClockData& c : report.level.listClockData)
            if (c.clockType != ClockType::NORMAL) kinds.insert(c.clockType);
        if (kinds.count(ClockType::FILL_GRID)) ++fillGridLevels;
        for (ClockType kind : kinds) {
            if (firstLevel.count(kind)) continue;
            // Never two new kinds in consecutive levels.
            for (const auto& [other, at] : firstLevel)
                EXPECT_LT(at + 1, report.level.levelNumber)
                    << toString(kind) << " comes right after " << toString(other);
            firstLevel[kind] = report.level.levelNumber;
            EXPECT_EQ(kinds.size(), 1u) << toString(kind) << " is first met in level "
                                        << report.level.levelNumber << " among other specials";
        }
    }
    EXPECT_EQ(firstLevel.size(), 5u) << "every special clock appears";
    EXPECT_GT(firstLevel[ClockType::FILL_GRID], static_cast<int>(levels.size()) / 4);
    EXPECT_LE(fillGridLevels * 10, static_cast<int>(levels.size()));
}

TEST(ShippedLevels, EachHasItsPicture) {
    for (const LevelChecker::LevelReport& level : shippedRecords().levels) {
        const std::string path = std::string(TICKSHOT_SOURCE_DIR) + "/" +
                                 LevelManager::ScreenshotPath(level.level.levelNumber);
        SCOPED_TRACE(path);
        ASSERT_TRUE(std::filesystem::exists(path));
        engine::Bitmap picture;
        std::string why;
        const std::string bytes = test_support::readFile(path);
        ASSERT_TRUE(
            engine::Png::decode(std::vector<uint8_t>(bytes.begin(), bytes.end()), picture, &why))
            << why;
        EXPECT_EQ(picture.width, 213);
        EXPECT_EQ(picture.height, 378);
        EXPECT_LT(std::filesystem::file_size(path), 40u * 1024u);
    }
}

}  // namespace
