// Game start and end rules of the game manager and the bullet on the real play scene.

#include <gtest/gtest.h>

#include <ostream>
#include <set>

#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "gameplay/BulletController.h"
#include "gameplay/GameArt.h"
#include "levels/ProgressRecords.h"
#include "scenes/GameScene.h"
#include "support/ScoreManager.h"
#include "tests/testkit/GameRun.h"
#include "tests/testkit/ListedLevels.h"
#include "tests/testkit/ProgrammerErrorCheck.h"

namespace {

// Prepares a quest with a single level and runs its first frame. The mode, the level number and
// the list of levels have to be in place before the scene loads, because a quest that can't find
// its level leaves for the menu instead of laying out clocks.
void startQuest(GameRun& run, const LevelData& level) {
    GameManager::gameMode = GameMode::Quest;
    GameManager::levelLoaded = level.levelNumber;
    ListedLevels::install(run.rt, {level});
    run.load();
    run.step();
}

}  // namespace

TEST(GameStart, ShootOpensAfterTheGrowInTimeAndStatesAreAnnounced) {
    GameRun run;
    std::vector<std::pair<GameState, GameState>> changes;
    // Subscribed before the scene loads so that no early change is missed. The new state comes
    // first in the arguments, the old one second.
    GameManager::GameStateChanged.subscribe([&](GameState to, GameState from) {
        changes.push_back({to, from});
    });
    run.load();
    // Stays one frame short of the grow-in time: a time worth 30 frames gives 29. Presses up to
    // that point must not fire.
    const int early = static_cast<int>(run.gm().clockScaleUpTime / GameRun::kDt) - 1;
    run.step();
    // Counts from 1 because the step above was the first frame.
    for (int f = 1; f < early; ++f) run.press(*run.ui().btnShoot);
    EXPECT_TRUE(run.eventsOf("shot").empty());
    EXPECT_EQ(run.clocks().size(), 15u);
    run.stepSeconds(0.1f);
    run.press(*run.ui().btnShoot);
    EXPECT_EQ(run.eventsOf("shot").size(), 1u);
    // Checked after the shot, so it also shows that firing announces no further state change.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], std::make_pair(GameState::Playing, GameState::Prepare));
}

TEST(GameStart, APlaySceneBuiltWithoutWhatTheGameNeedsSaysHowToMendIt) {
    struct Case {
        const char* what;
        void (*adjust)(GameManager& g);
        const char* message;
    };
    // Each `adjust` damages the manager in one way, and the message is the text the resulting
    // error has to carry. The lambdas capture nothing, which is what lets them convert to plain
    // function pointers.
    const Case cases[] = {
        {"no bullet", [](GameManager& g) { g.bulletTemplate = nullptr; },
         "was built without bulletTemplate: set its templates in the scene builder"},
        {"two clocks missing",
         [](GameManager& g) {
             g.normalClockTemplate = nullptr;
             // A template that exists but is empty counts as missing just like a null one, and
             // both names have to appear in a single message.
             g.wallClockTemplate = std::make_shared<engine::Template>();
         },
         "was built without normalClockTemplate, wallClockTemplate"},
        {"no colours", [](GameManager& g) { g.colors.clear(); },
         "has no colours to pick from: fill GameManager::colors"},
        {"too few grid points", [](GameManager& g) { g.maxClockNumber = 41; },
         "distinct grid points for maxClockNumber 41 clocks: add grid points"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::expectProgrammerError(
            [&] {
                // Built inside the callable so that loading and the first frames, where the error
                // is raised, both run under the check, with a fresh game for each case.
                GameRun run;
                run.load("GameScene", c.adjust);
                run.step(3);
            },
            c.message);
    }
}

TEST(GameStart, TheLastColourOfThePaletteIsNeverTheGamesColour) {
    const engine::Color a = engine::Color::hex(0x112233), b = engine::Color::hex(0x223344),
                        c = engine::Color::hex(0x334455);
    std::set<unsigned> seen;
    // Forty fixed seeds keep the result repeatable. With an even pick among all three colours, c
    // would stay unseen with a chance below one in ten million, so its absence is no accident.
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        GameRun run(seed);
        run.load("GameScene", [&](GameManager& g) { g.colors = {a, b, c}; });
        run.step();
        engine::Color bg = engine::Camera::main(run.rt.scene())->backgroundColor;
        ASSERT_TRUE(bg == a || bg == b) << "seed " << seed;
        // Records which of the two allowed colours came up; the size check at the end demands
        // both, so a game that always took the first colour would fail.
        seen.insert(bg == a ? 0u : 1u);
        EXPECT_EQ(run.gm().color, bg);
    }
    EXPECT_EQ(seen.size(), 2u);
}

TEST(GameStart, QuestWithoutTheLevelGoesBackToTheMenu) {
    // Covers both ways a level can be absent: no level source at all, and a source whose list is
    // empty.
    for (bool sourceSet : {false, true}) {
        GameRun run;
        GameManager::gameMode = GameMode::Quest;
        GameManager::levelLoaded = 42;
        if (sourceSet) ListedLevels::install(run.rt, {});
        run.load();
        run.step();
        EXPECT_EQ(run.rt.activeSceneName(), "FirstScene");
        EXPECT_TRUE(run.eventsOf("clock").empty());
    }
}

// One flight of a bullet. A speed of 0 keeps it where it starts, so those rows test the place
// alone. limitY is read only for a miss with a vertical direction, and `name` becomes part of the
// test name, so it has to be unique and made of letters and digits.
struct BoundsCase {
    const char* name;
    engine::Vec2 start;
    engine::Vec2 direction;
    float speed;
    bool misses;
    float limitY;  // the miss comes just past this y (when it misses along y)
};

// Test names show the case's name, not the bytes of the case.
inline void PrintTo(const BoundsCase& c, std::ostream* os) { *os << c.name; }

class BulletBounds : public ::testing::TestWithParam<BoundsCase> {};

TEST_P(BulletBounds, MissesOnlyOutsideTheField) {
    const BoundsCase& c = GetParam();
    GameRun run;
    // The two clocks stand at x = 2.1 and -2.1, away from the bullet paths in the table, so that a
    // flight ends by a miss and not by a hit.
    startQuest(run, makeLevel(1, 30.0f, {clockAt(2.1f, 3.0f, true), clockAt(-2.1f, 3.0f)}));
    GameManager& gm = run.gm();
    gm.bulletSpeed = c.speed;
    engine::Object& bullet =
        run.rt.scene().instantiate(*gm.bulletTemplate, engine::Vec3(c.start, 0.0f));
    // Tells after the loop whether the bullet object still exists; a miss must have removed it.
    engine::Ref<engine::Object> ref(bullet);
    bullet.get<BulletController>()->movingDirection = c.direction;
    // The miss is judged on the place the last move left: the first one past the limit.
    engine::Vec2 last = c.start;
    for (int f = 0; f < 240 && !gm.gameOver; ++f) {
        // Read before the step, because the step that ends the game also removes the bullet. The
        // loop condition then prevents another read through the plain reference.
        last = bullet.position().xy();
        run.step();
    }
    EXPECT_EQ(gm.gameOver, c.misses);
    if (!c.misses) return;
    EXPECT_FALSE(ref);
    const float step = c.speed * GameRun::kDt;
    if (c.direction.y > 0) {
        // Together these two lines pin the miss to the first position past the limit. With a limit
        // of 6 and a step of 0.2, a last y of 6.1 passes since 5.9 was still inside, but 6.25
        // fails because 6.05 was already outside.
        EXPECT_GT(last.y, c.limitY);
        EXPECT_LE(last.y - step, c.limitY);
    } else if (c.direction.y < 0) {
        EXPECT_LT(last.y, c.limitY);
        EXPECT_GE(last.y + step, c.limitY);
    }
    EXPECT_EQ(run.eventsOf("miss").size(), 1u);
    // Half a minute's worth of doubt is removed by running on: the miss must be reported once, not
    // again on later frames.
    run.step(30);
    EXPECT_EQ(run.eventsOf("miss").size(), 1u);
}

// The sideways rows show a margin beyond the view. Its half width is about 2.81, so 3.09 lies some
// 0.28 outside and is still allowed, while 3.5 lies some 0.69 outside and counts as a miss.
INSTANTIATE_TEST_SUITE_P(
    Edges, BulletBounds,
    ::testing::Values(
        BoundsCase{"StraightUpPastTheTop", {0.0f, 4.55f}, {0.0f, 1.0f}, 10.0f, true, 6.0f},
        BoundsCase{"DownIntoTheBottomTenth",
                   {-1.4f, -3.45f},
                   {0.0f, -1.0f},
                   10.0f,
                   true,
                   GameArt::kMissLineY},
        BoundsCase{"JustLeftOfTheView", {-3.09f, 0.0f}, {0.0f, 1.0f}, 0.0f, false, 0.0f},
        BoundsCase{"JustRightOfTheView", {3.09f, 0.0f}, {0.0f, 1.0f}, 0.0f, false, 0.0f},
        BoundsCase{"FarLeftOfTheView", {-3.5f, 0.0f}, {0.0f, 0.0f}, 0.0f, true, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GameStart, MissWithThreeClocksLeftSnapshotsFourRecordsLastShooterFirst) {
    GameRun run;
    startQuest(run, makeLevel(1, 30.0f,
                              {clockAt(0.0f, -2.4f, true), clockAt(-2.1f, 3.0f),
                               clockAt(2.1f, 3.0f), clockAt(0.0f, 3.0f, false, ClockType::WALL)}));
    int shotMissed = 0;
    BulletController::ShotMissed.subscribe([&] { ++shotMissed; });
    // Copied before the shot, to be compared with the record the manager makes after it.
    ClockData shooter = run.shooter()->toClockData();
    ASSERT_TRUE(run.shootWhenAimed(true));
    run.resolveShot();
    const auto& snapshot = run.gm().listClocksData;
    // Three remaining clocks plus the shooter make four records. The shooter leads and the others
    // follow in the order of the level, which is why the wall clock is expected last.
    ASSERT_EQ(snapshot.size(), 4u);
    EXPECT_EQ(snapshot[0].position, shooter.position);
    EXPECT_TRUE(snapshot[0].isShootingClock);
    EXPECT_EQ(snapshot[1].position, (engine::Vec2{-2.1f, 3.0f}));
    EXPECT_EQ(snapshot[3].clockType, ClockType::WALL);
    EXPECT_EQ(shotMissed, 1);
    EXPECT_TRUE(run.gm().gameOver);
    EXPECT_FALSE(run.gm().passLevel);
}

// The editor's play-test: clocks laid out in the scene, no sounds, score, records or effects.
TEST(GameStart, EditorPlayTestRecordsNothingAndOnlyOffersRetry) {
    GameRun run;
    GameManager::gameMode = GameMode::Endless;  // shooting still adds nothing
    // Registers a variant of the play scene. The environment is switched and the clocks are placed
    // while the scene is being built, so the manager already finds them on its first frame.
    run.rt.registerScene("EditorPlay", [](engine::Scene& scene) {
        buildGameScene(scene);
        GameManager* gm = scene.find<GameManager>(true);
        gm->gameEnvironment = GameEnvironment::LEVEL_EDITOR;
        for (const ClockData& d : {clockAt(0.0f, -2.4f, true), clockAt(0.0f, 1.2f)}) {
            engine::Object& o =
                scene.instantiate(*gm->normalClockTemplate, engine::Vec3(d.position, 0.0f));
            o.setLocalScale({d.scale.x, d.scale.y, 0.0f});
            auto* clock = o.get<ClockController>();
            // These fields are set by hand because no level data is applied here.
            clock->isShootingClock = d.isShootingClock;
            clock->arrowRotatingSpeed = d.arrowRotatingSpeed;
        }
    });
    run.rt.loadScene("EditorPlay");
    run.step();
    EXPECT_EQ(run.gm().gameState(), GameState::Prepare);
    ASSERT_NE(run.shooter(), nullptr);
    EXPECT_TRUE(run.shooter()->arrow->activeSelf());
    // The target stands straight above the shooter and is the only other clock, so one hit
    // completes the level. That would not follow if endless mode added a new clock after the hit.
    ASSERT_TRUE(run.shootWhenAimed());
    EXPECT_TRUE(run.eventsOf("clock").empty());
    run.resolveShot();
    run.step();
    EXPECT_TRUE(run.gm().passLevel);
    EXPECT_EQ(run.gm().gameState(), GameState::LevelCompleted);
    EXPECT_TRUE(run.eventsOf("sound").empty());
    EXPECT_TRUE(run.eventsOf("effect").empty());
    EXPECT_TRUE(run.eventsOf("panel").empty());
    // Asks for the key itself, since an empty string read back could also mean that an empty
    // record had been written.
    EXPECT_FALSE(run.rt.prefs().hasKey(ProgressRecords::LEVEL_SOLVED));
    EXPECT_FALSE(run.ui().btnShoot->object().activeSelf());
    EXPECT_TRUE(run.ui().btnRetry->object().activeSelf());
    EXPECT_TRUE(run.ui().stopCountTime);
}
