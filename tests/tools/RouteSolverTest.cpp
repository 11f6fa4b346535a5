// The route solver on a level whose star needs a bounce: a wall clock first, then a clock that
// the turning arrow reaches straight only after most of a turn, but off the right wall soon.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <random>

#include "levels/LevelFile.h"
#include "tools/LevelChecker.h"
#include "tools/RouteSolver.h"

namespace {

ClockData clock(float x, float y, float speed, ClockType type = ClockType::NORMAL) {
    ClockData c;
    c.clockType = type;
    c.arrowRotatingSpeed = speed;
    c.position = {x, y};
    c.scale = {0.6f, 0.6f};
    return c;
}

// The shooting arrow stands upright at the wall clock; the wall clock's arrow turns clockwise
// from upright, pointing right (at the right wall) after 1.8 s and left (at the last clock)
// only after 5.4 s.
LevelData bounceLevel(ClockType second = ClockType::WALL) {
    LevelData level;
    level.levelNumber = 1;
    level.getStarTime = 4.0f;
    level.listClockData = {clock(0.0f, -2.5f, 0.0f), clock(0.0f, -0.5f, 50.0f, second),
                           clock(-1.8f, -0.5f, 50.0f)};
    level.listClockData[0].isShootingClock = true;
    return level;
}

RouteSolver::Route solve(const LevelData& level, bool bounces, double deadline) {
    RouteSolver::Options options;
    options.bounces = bounces;
    options.deadline = deadline;
    return RouteSolver::solve(RouteSolver::Board::fromLevel(level), options);
}

TEST(RouteSolver, FindsTheBounceRouteWhenNoStraightRouteMakesTheStar) {
    const LevelData level = bounceLevel();
    const RouteSolver::Route straight = solve(level, false, level.getStarTime);
    EXPECT_FALSE(straight.found);
    EXPECT_TRUE(straight.exhausted);
    // Straight shots do finish it, after most of a turn of the wall clock's arrow.
    const RouteSolver::Route slow = solve(level, false, 180.0);
    ASSERT_TRUE(slow.found);
    EXPECT_GT(slow.time, 5.0);
    EXPECT_FALSE(slow.usesBounce());

    const RouteSolver::Route route = solve(level, true, level.getStarTime);
    ASSERT_TRUE(route.found);
    ASSERT_EQ(route.shots.size(), 2u);
    EXPECT_EQ(route.shots[0].target, 1);
    EXPECT_EQ(route.shots[0].bounces, 0);
    EXPECT_EQ(route.shots[1].target, 2);
    EXPECT_GT(route.shots[1].bounces, 0);
    EXPECT_LE(route.time, level.getStarTime);
    EXPECT_TRUE(RouteSolver::prove(level).needsBounce);

    // Played in the game, the planned bounce lands and earns the star.
    const LevelChecker::Report report =
        LevelChecker::check(LevelFile::writeRecord(level) + ";\n", {});
    ASSERT_EQ(report.levels.size(), 1u);
    const LevelChecker::LevelReport& played = report.levels[0];
    EXPECT_TRUE(played.ok()) << played.describe();
    EXPECT_TRUE(played.needsBounce);
    EXPECT_TRUE(played.run.star);
    ASSERT_EQ(played.run.shots.size(), 2u);
    EXPECT_GT(played.run.shots[1].bounces, 0);
    EXPECT_EQ(played.toJson()["needsBounce"], true);
}

// Values far past what a level needs (a star time of 1e38, a clock at 3e38, an arrow turning at
// 3e38 or 1e-30 degrees a second, NaN) give an answer: every frame count they lead to is defined
// (the sanitizer build checks each float converted to an int).
TEST(RouteSolver, ValuesPastEveryRangeGiveAnAnswer) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        std::function<void(LevelData&)> change;
        double deadline;
        bool found = false;  ///< the level's route is found all the same
    };
    const Case cases[] = {
        {"star time 1e38", [](LevelData&) {}, 1e38, true},
        {"no finite deadline", [](LevelData&) {}, inf, true},
        {"NaN deadline", [](LevelData&) {}, nan},
        {"a clock at 3e38",
         [](LevelData& l) {
             l.listClockData[2].position = {3e38f, -3e38f};
         },
         10.0},
        {"an arrow at 3e38 degrees a second",
         [](LevelData& l) { l.listClockData[0].arrowRotatingSpeed = 3e38f; }, 10.0},
        {"an arrow at 1e-30 degrees a second",
         [](LevelData& l) { l.listClockData[0].arrowRotatingSpeed = 1e-30f; }, 10.0},
        {"a scale of 3e38",
         [](LevelData& l) {
             l.listClockData[1].scale = {3e38f, 3e38f};
         },
         10.0},
        {"NaN everywhere",
         [nan](LevelData& l) {
             for (ClockData& c : l.listClockData) c.position = {nan, nan};
         },
         10.0},
    };
    for (const Case& c : cases) {
        LevelData level = bounceLevel();
        c.change(level);
        const RouteSolver::Route route = solve(level, true, c.deadline);
        EXPECT_TRUE(route.found || !c.found) << c.what;
        for (const RouteSolver::Shot& shot : route.shots) {
            EXPECT_GE(shot.frame, 0) << c.what;
            EXPECT_GE(shot.hitFrame, shot.frame) << c.what;
        }
    }
}

TEST(RouteSolver, CountsOnNoWallThatDoesNotStand) {
    // The same field without the wall clock: no walls rise, no bounce.
    const LevelData plain = bounceLevel(ClockType::NORMAL);
    EXPECT_FALSE(solve(plain, true, plain.getStarTime).found);
    EXPECT_FALSE(RouteSolver::prove(plain).needsBounce);
    const LevelChecker::Report report =
        LevelChecker::check(LevelFile::writeRecord(plain) + ";\n", {});
    ASSERT_EQ(report.levels.size(), 1u);
    EXPECT_FALSE(report.levels[0].needsBounce);
    EXPECT_EQ(report.levels[0].run.outcome, LevelRun::Outcome::Solved);
    EXPECT_FALSE(report.levels[0].run.star);

    // Walls that fall before the bullet reaches them are not bounced off either.
    RouteSolver::Board board = RouteSolver::Board::fromLevel(bounceLevel());
    board.shooter = 1;
    const std::vector<char> alive{0, 1, 1};
    board.wallsUntil = 600;
    const RouteSolver::Cast standing = RouteSolver::cast(board, alive, 1, -90.0f, 0, false);
    EXPECT_EQ(standing.target, 2);
    EXPECT_EQ(standing.bounces, 1);
    EXPECT_TRUE(standing.sure);
    board.wallsUntil = 10;
    const RouteSolver::Cast fallen = RouteSolver::cast(board, alive, 1, -90.0f, 0, false);
    EXPECT_EQ(fallen.target, -1);
}

TEST(RouteSolver, PrunedSearchFindsWhatThePlainSearchFinds) {
    // Random fields of 4 to 12 clocks, some of them wall clocks, arrows at any angle turning
    // either way at any speed the game allows, deadlines that leave some without a route.
    std::mt19937 rng(7);
    auto uniform = [&](float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(rng);
    };
    int found = 0, bounced = 0, exhausted = 0;
    for (int field = 0; field < 100; ++field) {
        RouteSolver::Board board;
        const int count = 4 + field % 9;
        for (int i = 0; i < count; ++i) {
            RouteSolver::Clock c;
            c.position = {uniform(-2.2f, 2.2f), uniform(-3.0f, 4.0f)};
            c.radius = uniform(0.3f, 0.6f);
            c.tipLength = 0.8f * c.radius;
            c.angle = uniform(0.0f, 360.0f);
            c.speed = uniform(board.minRotatingSpeed, board.maxRotatingSpeed);
            c.turn = rng() % 2 ? 1.0f : -1.0f;
            c.type = rng() % 4 == 0 ? ClockType::WALL : ClockType::NORMAL;
            board.clocks.push_back(c);
        }
        board.shooter = 0;
        RouteSolver::Options options;
        options.maxNodes = 200;
        options.deadline = uniform(2.0f, 10.0f);
        const RouteSolver::Route pruned = RouteSolver::solve(board, options);
        options.pruned = false;
        const RouteSolver::Route plain = RouteSolver::solve(board, options);
        SCOPED_TRACE("field " + std::to_string(field));
        EXPECT_EQ(pruned.found, plain.found);
        EXPECT_EQ(pruned.exhausted, plain.exhausted);
        EXPECT_EQ(pruned.nodes, plain.nodes);
        EXPECT_EQ(pruned.time, plain.time);
        ASSERT_EQ(pruned.shots.size(), plain.shots.size());
        for (size_t i = 0; i < plain.shots.size(); ++i) {
            EXPECT_EQ(pruned.shots[i].frame, plain.shots[i].frame);
            EXPECT_EQ(pruned.shots[i].target, plain.shots[i].target);
            EXPECT_EQ(pruned.shots[i].bounces, plain.shots[i].bounces);
            EXPECT_EQ(pruned.shots[i].hitFrame, plain.shots[i].hitFrame);
        }
        found += plain.found ? 1 : 0;
        exhausted += plain.exhausted ? 1 : 0;
        bounced += plain.usesBounce() ? 1 : 0;
    }
    // The fields are not all alike: solved straight, by a bounce, or proved to have no route.
    EXPECT_GT(found - bounced, 0);
    EXPECT_GT(bounced, 0);
    EXPECT_GT(exhausted, 0);
}

}  // namespace
