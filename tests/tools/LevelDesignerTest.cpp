// The level designer: what it makes passes the checker and keeps its rules, teaches one idea
// per early level, and comes out the same for the same seed.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "levels/LevelFile.h"
#include "tools/LevelChecker.h"
#include "tools/LevelDesigner.h"
#include "tools/StarTimeRule.h"

namespace {

std::set<ClockType> specialsOf(const LevelData& level) {
    std::set<ClockType> kinds;
    for (const ClockData& c : level.listClockData)
        if (c.clockType != ClockType::NORMAL) kinds.insert(c.clockType);
    return kinds;
}

std::string fileOf(const std::vector<LevelDesigner::Design>& designs) {
    std::string text;
    for (const LevelDesigner::Design& d : designs) text += LevelFile::writeRecord(d.level) + ";\n";
    return text;
}

TEST(LevelDesigner, MakesLevelsTheCheckerPasses) {
    LevelDesigner::Options options;
    options.count = 29;  // the teaching levels, each special clock alone, the first bank shot
    options.candidates = 1;
    options.humanPlays = 3;
    const std::vector<LevelDesigner::Design> designs = LevelDesigner::design(options);
    ASSERT_EQ(designs.size(), 29u);

    const LevelChecker::Report report = LevelChecker::check(fileOf(designs), {});
    for (const std::string& p : report.fileProblems) ADD_FAILURE() << p;
    ASSERT_EQ(report.levels.size(), designs.size());
    for (size_t i = 0; i < designs.size(); ++i) {
        const LevelDesigner::Design& d = designs[i];
        SCOPED_TRACE(report.levels[i].describe());
        EXPECT_EQ(d.level.levelNumber, static_cast<int>(i) + 1);
        EXPECT_TRUE(report.levels[i].ok());
        EXPECT_TRUE(LevelDesigner::layoutFaults(d.level).empty());
        EXPECT_EQ(report.levels[i].needsBounce, d.needsBounce);
        // A whole second at least half a second above the solver's route.
        EXPECT_EQ(d.level.getStarTime, std::ceil(d.level.getStarTime));
        EXPECT_GE(d.level.getStarTime, d.route.time + 0.5);
        EXPECT_GT(d.humanSolved, 0);
    }
    EXPECT_EQ(designs[0].level.listClockData.size(), 2u);
    // Each special clock is introduced alone, in its own level, a few levels apart, and seen
    // to work there, then met alone again; the first bank shot comes after the wall clock.
    const std::vector<std::pair<int, ClockType>> introductions{{8, ClockType::BIG_BULLET},
                                                               {13, ClockType::SPEED_DOWN},
                                                               {18, ClockType::WALL},
                                                               {28, ClockType::SPEED_UP}};
    for (const auto& [number, kind] : introductions) {
        SCOPED_TRACE(number);
        const LevelDesigner::Design& d = designs[static_cast<size_t>(number - 1)];
        EXPECT_EQ(specialsOf(d.level), std::set<ClockType>{kind});
        bool seen = false;
        for (size_t s = 0; s + 1 < d.route.shots.size(); ++s)
            seen = seen || d.route.shots[s].type == kind;
        EXPECT_TRUE(seen) << toString(kind) << " is hit before the last shot";
        for (const LevelDesigner::Design& before : designs) {
            if (before.level.levelNumber < number) {
                EXPECT_EQ(specialsOf(before.level).count(kind), 0u);
            }
        }
    }
    for (int number = 1; number <= 7; ++number)
        EXPECT_TRUE(specialsOf(designs[static_cast<size_t>(number - 1)].level).empty());
    for (int number : {9, 14, 19}) {
        const LevelDesigner::Design& d = designs[static_cast<size_t>(number - 1)];
        if (d.idea.find("plain level") == std::string::npos) {
            EXPECT_EQ(specialsOf(d.level).size(), 1u) << "level " << number;
        }
    }
    EXPECT_TRUE(designs[19].bankShot);
    EXPECT_TRUE(report.levels[19].bankShot);
    for (int number = 1; number < 20; ++number) {
        EXPECT_FALSE(designs[static_cast<size_t>(number - 1)].needsBounce);
        EXPECT_FALSE(report.levels[static_cast<size_t>(number - 1)].bankShot);
    }
}

TEST(LevelDesigner, MakesTheSameLevelsFromTheSameSeed) {
    LevelDesigner::Options options;
    options.count = 2;
    options.humanPlays = 2;
    const std::string once = fileOf(LevelDesigner::design(options));
    EXPECT_EQ(fileOf(LevelDesigner::design(options)), once);
    options.seed = 2;
    EXPECT_NE(fileOf(LevelDesigner::design(options)), once);
}

TEST(LevelDesigner, TimesTheStarSoTheHumanModelEarnsItInTwoSolvedPlaysOfThree) {
    struct Case {
        std::vector<double> human;
        double route;
        float star;
    };
    const std::vector<Case> cases{
        {{}, 4.2, 5.0f},               // no human times: the route and half a second
        {{6.0, 6.5, 7.2}, 3.0, 7.0f},  // the second of three
        {{9.0, 5.0, 6.1, 20.0, 5.5, 7.7}, 4.0, 8.0f},  // the fourth of six, whatever the order
        {{3.0, 3.1, 3.2}, 4.0, 5.0f},                  // never below the route and half a second
        {{8.0, 8.0, 8.0}, 1.0, 8.0f},                  // a whole second stays as it is
    };
    for (const Case& c : cases)
        EXPECT_EQ(StarTimeRule::fromPlays(c.human, c.route), c.star) << c.route;
    // One shot at an arrow that turns in 6 s: plays that let it pass once take a turn longer.
    // However many did, a wasted turn more than the usual play loses the star.
    const std::vector<double> oneShot{1.3, 7.2, 1.4, 1.3, 7.3, 1.5, 7.4};
    EXPECT_EQ(StarTimeRule::fromPlays(oneShot, 1.0), 8.0f);
    EXPECT_EQ(StarTimeRule::fromPlays(oneShot, 1.0, 6.0), 5.0f);          // 1.5 + 3, up
    EXPECT_EQ(StarTimeRule::fromPlays({6.0, 6.5, 7.2}, 3.0, 6.0), 7.0f);  // no cap needed
}

TEST(LevelDesigner, RatesFastArrowsAtSmallFarClocksHarder) {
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
    const double base = LevelDesigner::hardness(routeOf(60.0f, 2.0f, 0.7f));
    EXPECT_LT(base, LevelDesigner::hardness(routeOf(240.0f, 2.0f, 0.7f)));
    EXPECT_LT(base, LevelDesigner::hardness(routeOf(60.0f, 6.0f, 0.7f)));
    EXPECT_LT(base, LevelDesigner::hardness(routeOf(60.0f, 2.0f, 0.4f)));
    // Four times the speed narrows the window four times: two more.
    EXPECT_NEAR(LevelDesigner::hardness(routeOf(240.0f, 2.0f, 0.7f)) - base, 2.0, 1e-6);
    EXPECT_EQ(LevelDesigner::hardness(LevelRun::Result{}), 0.0);
}

}  // namespace
