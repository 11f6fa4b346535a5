// The route solver on a level whose star needs a bounce: a wall clock first, then a clock that
// the turning arrow reaches straight only after most of a turn, but off the right wall soon.

#include <gtest/gtest.h>

#include "levels/LevelFile.h"
#include "levels/RouteSolver.h"
#include "tickshot/LevelChecker.h"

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

}  // namespace
