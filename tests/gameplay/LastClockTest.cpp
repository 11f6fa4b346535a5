// The last clock: the level is complete when no clock but the leaving shooter remains, whatever
// the frame in which the bullet touches it (the shot's own frame, a frame with two clocks
// touched, the frame of a bounce).

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "tests/testkit/EventFields.h"
#include "tests/testkit/GameRun.h"
#include "tests/testkit/ListedLevels.h"

namespace {

constexpr float kNoAngle = 1000.0f;

struct SameFrameCase {
    const char* name;
    // The shooting clock first. No arrow turns: each shot's direction is set before it fires.
    std::vector<ClockData> clocks;
    // Degrees from upright, counter-clockwise, per shot; kNoAngle aims at the nearest clock.
    std::vector<float> aims;
    // Whether each hit, in order, is the last.
    std::vector<bool> lastOfEachHit;
};

inline void PrintTo(const SameFrameCase& c, std::ostream* os) { *os << c.name; }

class SameFrameHits : public ::testing::TestWithParam<SameFrameCase> {};

float angleToNearest(GameRun& run, ClockController& from) {
    ClockController* nearest = nullptr;
    for (ClockController* c : run.clocks())
        if (c != &from &&
            (!nearest || (c->object().position() - from.object().position()).length() <
                             (nearest->object().position() - from.object().position()).length()))
            nearest = c;
    if (!nearest) return 0.0f;
    const engine::Vec3 d = nearest->object().position() - from.object().position();
    return std::atan2(-d.x, d.y) * 180.0f / 3.14159265f;
}

TEST_P(SameFrameHits, CompleteTheLevelWhenNoOtherClockRemains) {
    const SameFrameCase& c = GetParam();
    GameRun run;
    GameManager::gameMode = GameMode::Quest;
    GameManager::levelLoaded = 1;
    ListedLevels::install(run.rt, {makeLevel(1, 30.0f, c.clocks)});
    run.load();
    run.step();
    GameManager& gm = run.gm();
    for (size_t shot = 0; shot < c.aims.size(); ++shot) {
        SCOPED_TRACE("shot " + std::to_string(shot));
        for (int f = 0; f < 120 && !(gm.shootingAllowed() && run.shooter()); ++f) run.step();
        ClockController* shooter = run.shooter();
        ASSERT_NE(shooter, nullptr);
        const float aim = c.aims[shot] == kNoAngle ? angleToNearest(run, *shooter) : c.aims[shot];
        shooter->arrow->setLocalEulerAngles({0.0f, 0.0f, aim});
        run.press(*run.ui().btnShoot);
        ASSERT_EQ(run.eventsOf("shot").size(), shot + 1);
        run.resolveShot();
        run.step();
        ASSERT_TRUE(run.eventsOf("miss").empty());
        // One bullet, one hit, one shooter: a big bullet touching two clocks takes only one.
        EXPECT_LE(run.eventsOf("hit").size(), shot + 1);
        size_t shooting = 0;
        for (const ClockController* clock : run.clocks()) shooting += clock->isShootingClock;
        EXPECT_LE(shooting, 1u);
    }
    auto hits = run.eventsOf("hit");
    ASSERT_EQ(hits.size(), c.lastOfEachHit.size());
    for (size_t i = 0; i < hits.size(); ++i)
        EXPECT_EQ(flagOf(hits[i], "last"), c.lastOfEachHit[i]) << "hit " << i;
    EXPECT_EQ(gm.gameState(), GameState::LevelCompleted);
    EXPECT_TRUE(run.clocks().empty());
}

// A shooter at (0, -3) fires straight up at a special clock a unit above it, whose arrow then
// points as given. A big bullet (0.6 across) leaves that clock's arrow tip already touching a
// clock 0.85 above it, or one step later both clocks of a pair; a bullet off the left wall
// (standing after the wall clock's hit) comes back to a clock on its path.
ClockData still(float x, float y, bool shooting = false, ClockType type = ClockType::NORMAL,
                float scale = 0.6f) {
    return clockAt(x, y, shooting, type, 0.0f, scale);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SameFrameHits,
    ::testing::Values(
        SameFrameCase{"LastClockTouchedInTheShotsFrame",
                      {still(0.0f, -3.0f, true), still(0.0f, -2.0f, false, ClockType::BIG_BULLET),
                       still(0.0f, -1.15f)},
                      {0.0f, 0.0f},
                      {false, true}},
        SameFrameCase{"TwoClocksTouchedByOneBigBullet",
                      {still(0.0f, -3.0f, true), still(0.0f, -2.0f, false, ClockType::BIG_BULLET),
                       still(-0.3f, -1.1f, false, ClockType::NORMAL, 0.4f),
                       still(0.3f, -1.1f, false, ClockType::NORMAL, 0.4f)},
                      {0.0f, 0.0f, kNoAngle},
                      {false, false, true}},
        SameFrameCase{"LastClockReachedByABounce",
                      {still(0.0f, -3.0f, true), still(0.0f, -2.0f, false, ClockType::WALL),
                       still(-1.94f, 2.74f)},
                      {0.0f, 35.0f},
                      {false, true}}),
    [](const ::testing::TestParamInfo<SameFrameCase>& info) { return info.param.name; });

// The shooter that has fired stays until the end of the frame: a second shot in that frame (two
// presses handled before the frame ends) finds no shooter and fires nothing.
TEST(ShotFrame, AShooterFiresOnceInTheFrameItLeaves) {
    GameRun run;
    GameManager::gameMode = GameMode::Quest;
    GameManager::levelLoaded = 1;
    ListedLevels::install(run.rt,
                          {makeLevel(1, 30.0f, {still(0.0f, -3.0f, true), still(0.0f, 1.0f)})});
    run.load();
    GameManager& gm = run.gm();
    for (int f = 0; f < 120 && !(gm.shootingAllowed() && run.shooter()); ++f) run.step();
    ASSERT_NE(gm.shootingClock(), nullptr);
    gm.HandleShootButton();
    EXPECT_EQ(gm.shootingClock(), nullptr);
    gm.HandleShootButton();
    EXPECT_EQ(run.eventsOf("shot").size(), 1u);
}

// A bullet that reaches a clock standing past the miss line hits it in the frame it also leaves
// the field: the hit takes it, and it no longer counts as a miss (the shot below the shooter
// at (0, -1) goes straight down; the miss line lies at y = -4).
TEST(ShotFrame, ABulletThatHitsAClockPastTheMissLineDoesNotMiss) {
    for (float y : {-4.3f, -4.5f, -4.6f}) {
        SCOPED_TRACE("clock at y " + std::to_string(y));
        GameRun run;
        GameManager::gameMode = GameMode::Quest;
        GameManager::levelLoaded = 1;
        ListedLevels::install(
            run.rt,
            {makeLevel(1, 30.0f, {still(0.0f, -1.0f, true), still(0.0f, y), still(2.0f, 3.0f)})});
        run.load();
        GameManager& gm = run.gm();
        for (int f = 0; f < 120 && !(gm.shootingAllowed() && run.shooter()); ++f) run.step();
        ASSERT_NE(run.shooter(), nullptr);
        run.shooter()->arrow->setLocalEulerAngles({0.0f, 0.0f, 180.0f});
        run.press(*run.ui().btnShoot);
        run.resolveShot();
        run.step();
        EXPECT_EQ(run.eventsOf("hit").size(), 1u);
        EXPECT_TRUE(run.eventsOf("miss").empty());
        EXPECT_FALSE(gm.gameOver);
    }
}

}  // namespace
