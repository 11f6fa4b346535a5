// The level designer: what it makes passes the checker and keeps its rules, teaches one idea
// per early level, and comes out the same for the same seed.

#include <gtest/gtest.h>

#include <set>

#include "levels/LevelFile.h"
#include "tickshot/LevelChecker.h"
#include "tickshot/LevelDesigner.h"

namespace {

// Several clocks of one kind count once, and a level of normal clocks gives an empty set.
// Comparing with a one-element set thus also proves that no other special is present.
std::set<ClockType> specialsOf(const LevelData& level) {
    std::set<ClockType> kinds;
    for (const ClockData& c : level.listClockData)
        if (c.clockType != ClockType::NORMAL) kinds.insert(c.clockType);
    return kinds;
}

// Ends each record with ";\n", the last one too, so the text can go to the checker as a whole
// level file. The seed test compares the same text.
std::string fileOf(const std::vector<LevelDesigner::Design>& designs) {
    std::string text;
    for (const LevelDesigner::Design& d : designs) text += LevelFile::writeRecord(d.level) + ";\n";
    return text;
}

TEST(LevelDesigner, MakesLevelsTheCheckerPasses) {
    LevelDesigner::Options options;
    options.count = 13;  // the teaching levels, one generated level and the fill-grid twist
    options.candidates = 2;
    options.carefulPlays = 2;
    const std::vector<LevelDesigner::Design> designs = LevelDesigner::design(options);
    ASSERT_EQ(designs.size(), 13u);

    const LevelChecker::Report report = LevelChecker::check(fileOf(designs), {});
    for (const std::string& p : report.fileProblems) ADD_FAILURE() << p;
    // The loop pairs designs and reports by index, so the counts must match before it starts.
    ASSERT_EQ(report.levels.size(), designs.size());
    for (size_t i = 0; i < designs.size(); ++i) {
        const LevelDesigner::Design& d = designs[i];
        SCOPED_TRACE(report.levels[i].describe());
        EXPECT_EQ(d.level.levelNumber, static_cast<int>(i) + 1);
        EXPECT_TRUE(report.levels[i].ok());
        EXPECT_TRUE(LevelDesigner::layoutFaults(d.level).empty());
        // The checker plays the route the designer timed.
        EXPECT_DOUBLE_EQ(report.levels[i].run.time, d.route.time);
        // timedRoute may be longer than the played route, and the star time is computed from
        // timedRoute, not from route.time.
        EXPECT_GE(d.timedRoute, d.route.time);
        EXPECT_EQ(d.level.getStarTime, LevelDesigner::starTimeFor(d.timedRoute));
        // A strict majority in whole numbers: with two plays, one solved gives 2 > 2 and fails, so
        // both must succeed.
        EXPECT_GT(2 * d.carefulSolved, d.carefulPlays);
    }
    EXPECT_EQ(designs[0].level.listClockData.size(), 2u);
    // Each special clock is introduced alone, in its own level, and seen to work there.
    const std::vector<std::pair<int, ClockType>> introductions{{8, ClockType::BIG_BULLET},
                                                               {9, ClockType::SPEED_DOWN},
                                                               {10, ClockType::SPEED_UP},
                                                               {11, ClockType::WALL},
                                                               {13, ClockType::FILL_GRID}};
    for (const auto& [number, kind] : introductions) {
        SCOPED_TRACE(number);
        const LevelDesigner::Design& d = designs[static_cast<size_t>(number - 1)];
        EXPECT_EQ(specialsOf(d.level), std::set<ClockType>{kind});
        bool seen = false;
        // Leaves out the last shot. Writing the bound as s + 1 keeps it right for an empty route,
        // where size() - 1 would wrap round to a huge unsigned value.
        for (size_t s = 0; s + 1 < d.route.shots.size(); ++s)
            seen = seen || d.route.shots[s].type == kind;
        EXPECT_TRUE(seen) << toString(kind) << " is hit before the last shot";
    }
    // Level 12 is in neither this range nor the table above, so its mix of kinds is left open.
    for (int number = 1; number <= 7; ++number)
        EXPECT_TRUE(specialsOf(designs[static_cast<size_t>(number - 1)].level).empty());
    // The fill-grid clock refills the field: many more shots than clocks.
    EXPECT_GT(designs[12].route.shots.size(), 20u);
}

TEST(LevelDesigner, MakesTheSameLevelsFromTheSameSeed) {
    LevelDesigner::Options options;
    options.count = 2;
    options.carefulPlays = 1;
    const std::string once = fileOf(LevelDesigner::design(options));
    EXPECT_EQ(fileOf(LevelDesigner::design(options)), once);
    // The two runs above leave the seed at its default; this check needs that default to differ
    // from 2.
    options.seed = 2;
    EXPECT_NE(fileOf(LevelDesigner::design(options)), once);
}

TEST(LevelDesigner, RoundsTheStarTimeUpFromHalfAgainTheRoutePlusThreeSeconds) {
    const std::vector<std::pair<double, float>> cases{{0.0, 3.0f}, {0.9, 5.0f},   {2.0, 6.0f},
                                                      {4.0, 9.0f}, {4.01, 10.0f}, {20.0, 33.0f}};
    for (const auto& [route, star] : cases)
        EXPECT_EQ(LevelDesigner::starTimeFor(route), star) << route;
}

TEST(LevelDesigner, RatesFastArrowsAtSmallFarClocksHarder) {
    // Builds a route of two equal hits that fly `distance` along y, so each comparison below
    // changes one factor against the base.
    auto routeOf = [](float speed, float distance, float scale) {
        LevelRun::Result r;
        LevelRun::Shot s;
        s.hit = true;
        s.tip = {0.0f, 0.0f};
        s.to = {0.0f, distance};
        s.arrowSpeed = speed;
        s.targetScale = scale;
        r.shots = {s, s};
        return r;
    };
    // Hardness is pinned as a base-2 logarithm of speed: 240 / 60 = 4, and log2(4) = 2.
    const double base = LevelDesigner::hardness(routeOf(60.0f, 2.0f, 0.7f));
    EXPECT_LT(base, LevelDesigner::hardness(routeOf(240.0f, 2.0f, 0.7f)));
    EXPECT_LT(base, LevelDesigner::hardness(routeOf(60.0f, 6.0f, 0.7f)));
    EXPECT_LT(base, LevelDesigner::hardness(routeOf(60.0f, 2.0f, 0.4f)));
    // Four times the speed narrows the window four times: two more.
    EXPECT_NEAR(LevelDesigner::hardness(routeOf(240.0f, 2.0f, 0.7f)) - base, 2.0, 1e-6);
    EXPECT_EQ(LevelDesigner::hardness(LevelRun::Result{}), 0.0);
}

}  // namespace
