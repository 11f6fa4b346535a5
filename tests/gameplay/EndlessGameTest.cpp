// Endless games on the real play scene, from the first shot to game over.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

#include "engine/core/Object.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "scenes/GameField.h"
#include "support/ScoreManager.h"
#include "tests/testkit/EventFields.h"
#include "tests/testkit/GameRun.h"

namespace {

using Pos = std::pair<float, float>;

// Plays seeded games on the real scene through GameRun and checks the rules against both the live
// objects and the recorded events. A test tunes the GameManager in the hook given to load(), steps
// once so the field stands, then repeats shootWhenAimed() and resolveShot(). The first fires, the
// second carries the bullet to its end. Tests note the size of run.events before an action and let
// since() pick out what that action added, so the mark has to be taken before the shot.
Pos key(engine::Vec2 p) { return {p.x, p.y}; }

// Every clock on its own grid point, exactly one of them shooting.
void expectFieldSound(GameRun& run, size_t expectedClocks) {
    // Positions are compared as exact floats, without tolerance. That works only while clocks take
    // the very values gridPositions() returns; a clock moved by a rounding error counts as off the
    // grid.
    std::set<Pos> grid;
    for (engine::Vec2 p : GameField::gridPositions()) grid.insert(key(p));
    std::set<Pos> seen;
    int shooting = 0;
    for (ClockController* c : run.clocks()) {
        Pos p = key(c->object().position().xy());
        EXPECT_TRUE(grid.count(p)) << "clock off the grid at " << p.first << "," << p.second;
        // insert() reports false when the point is already in the set, which means a second clock
        // on it.
        EXPECT_TRUE(seen.insert(p).second) << "two clocks at " << p.first << "," << p.second;
        shooting += c->isShootingClock ? 1 : 0;
    }
    EXPECT_EQ(run.clocks().size(), expectedClocks);
    EXPECT_EQ(shooting, 1);
}

// Events after index `from`.
std::vector<engine::TelemetryEvent> since(const GameRun& run, size_t from,
                                          const std::string& type) {
    // Takes an index, not a time: with `from` equal to the current size the result is empty, and
    // events keep their recorded order.
    std::vector<engine::TelemetryEvent> out;
    for (size_t i = from; i < run.events.size(); ++i)
        if (run.events[i].type == type) out.push_back(run.events[i]);
    return out;
}

// Shoots at a clock; when no miss direction turns up, keeps hitting until one does.
void missOnPurpose(GameRun& run) {
    // Each hit changes the shooter and the field, which may open a free line for the next attempt.
    // These hits also score, so callers cannot expect the score from before the call. A failed
    // ASSERT ends only this helper, and the calling test runs on.
    for (int attempt = 0; attempt < 30; ++attempt) {
        if (run.shootWhenAimed(true, 450)) {
            run.resolveShot();
            return;
        }
        ASSERT_TRUE(run.shootWhenAimed());
        run.resolveShot();
    }
    FAIL() << "no shooting clock with a free line out of the field";
}

}  // namespace

TEST(EndlessGame, KeepsItsFieldScoreAndStatesFromFirstShotToGameOver) {
    GameRun run(11);
    run.load("GameScene", [](GameManager& g) {
        g.fillGridClockFrequency = 0.0f;  // the refill is covered on its own below
    });
    run.step();
    expectFieldSound(run, 15);
    auto states = run.eventsOf("state");
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(textOf(states[0], "to"), "Playing");
    EXPECT_EQ(textOf(states[0], "from"), "Prepare");

    for (int hits = 1; hits <= 20; ++hits) {
        ClockController* shooter = run.shooter();
        ASSERT_NE(shooter, nullptr);
        // Position and id are copied before the shot, because the shooter leaves the field once it
        // has fired and its pointer must not be used afterwards.
        const engine::Vec2 from = shooter->object().position().xy();
        const uint64_t shooterId = shooter->clockId();
        const size_t mark = run.events.size();
        ASSERT_TRUE(run.shootWhenAimed()) << "shot " << hits;
        auto shots = since(run, mark, "shot");
        ASSERT_EQ(shots.size(), 1u);
        EXPECT_EQ(idOf(shots[0], "clock"), shooterId);
        auto added = since(run, mark, "clock");
        // A shot with the full field present adds nothing; every later one adds one clock,
        // never where the shooter stood.
        ASSERT_EQ(added.size(), hits == 1 ? 0u : 1u);
        for (auto& c : added)
            EXPECT_FALSE(numberOf(c, "x") == from.x && numberOf(c, "y") == from.y);

        run.resolveShot();
        ASSERT_EQ(since(run, mark, "hit").size(), 1u) << "shot " << hits;
        // The first shot takes the field from 15 to 14, as one clock leaves and none is added.
        // From then on each shot adds one and loses one, so the count stays at 14.
        expectFieldSound(run, 14);
        // The manager's own list of taken points has to shrink and grow with the clocks; a stale
        // entry would block a free point.
        EXPECT_EQ(run.gm().listClockPosition.size(), 14u);
        EXPECT_EQ(Brenvik::ScoreManager::Instance()->Score(), hits);
        // The text is read a step after the score changes, which gives the UI a frame to take it
        // over.
        run.step();
        EXPECT_EQ(run.ui().txtScore->text, std::to_string(hits));
    }
    EXPECT_EQ(run.gm().gameState(), GameState::Playing);

    const int score = Brenvik::ScoreManager::Instance()->Score();
    const size_t mark = run.events.size();
    missOnPurpose(run);
    run.step(2);
    ASSERT_EQ(since(run, mark, "miss").size(), 1u);
    EXPECT_EQ(run.gm().gameState(), GameState::GameOver);
    auto panels = since(run, mark, "panel");
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(textOf(panels[0], "panel"), "gameOver");
    EXPECT_EQ(textOf(recordOf(panels[0], "texts"), "finalScoreValue"),
              std::to_string(Brenvik::ScoreManager::Instance()->Score()));
    // Not an equality: missOnPurpose() may have scored a few hits before its miss.
    EXPECT_GE(Brenvik::ScoreManager::Instance()->Score(), score);
    // field() gives null for a name the record lacks, so this says that the panel reports no
    // randomText at all.
    EXPECT_EQ(recordOf(panels[0], "texts").field("randomText"), nullptr);
    auto sounds = since(run, mark, "sound");
    ASSERT_FALSE(sounds.empty());
    // Only the last sound counts, since hits on the way to the miss may have added others after
    // the mark.
    EXPECT_EQ(textOf(sounds.back(), "name"), "gameOver");

    // Every clock shrinks out; the game-over effect appears at the top centre 0.3 s after the miss.
    run.stepSeconds(0.5f);
    EXPECT_TRUE(run.clocks().empty());
    auto effects = since(run, mark, "effect");
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(textOf(effects[0], "type"), "gameOverParticle");
    const double missTime = since(run, mark, "miss")[0].time;
    // The effect can only appear on a frame, so its time may be off the 0.3 s by a frame; one and
    // a half frames are allowed.
    EXPECT_NEAR(effects[0].time - missTime, 0.3, GameRun::kDt * 1.5);
    auto* particles = run.rt.scene().find<engine::ParticleSystem>();
    ASSERT_NE(particles, nullptr);
    EXPECT_FLOAT_EQ(particles->object().position().x, 0.0f);
    EXPECT_FLOAT_EQ(particles->object().position().y, 5.0f);
    // Spent, the effect is removed.
    run.stepSeconds(particles->startLifetime);
    // Looked up afresh, because the pointer found above is no longer valid once the effect is
    // gone.
    EXPECT_EQ(run.rt.scene().find<engine::ParticleSystem>(), nullptr);
}

TEST(EndlessGame, BigBulletSeriesFollowsItsCounter) {
    GameRun run(5);
    // Every special candidate is a big-bullet clock; one random clock in five.
    run.load("GameScene", [](GameManager& g) {
        g.unNormalClockFrequency = 1.0f;
        g.bigBulletClockFrequency = 1.0f;
        g.fillGridClockFrequency = g.speedUpClockFrequency = g.speedDownClockFrequency = 0.0f;
        g.wallClockFrequency = 0.0f;
    });
    run.step();
    // The shots have to be many enough for one whole series to start and end; the check after the
    // replay fails if none did.
    for (int i = 0; i < 45; ++i) {
        ASSERT_TRUE(run.shootWhenAimed());
        run.resolveShot();
    }
    // Replay the series rules over the event stream and compare every shot's size.
    bool flag = false;
    int counter = 0;
    int bigRun = 0;
    int fullSeries = 0;
    const int series = run.gm().bigBulletTime;
    for (const auto& e : run.events) {
        if (e.type == "shot") {
            // A hit on a big-bullet clock arms the flag, and the counter says how many big shots
            // are left. Take a series of 3: a plain shot loads 3, a hit arms, three big shots
            // follow, the next shot is plain and only clears the flag, and the one after it loads
            // 3 again. A hit that arms while the counter is 0 gives no big shot, just another
            // plain one that clears the flag.
            bool big = flag && counter > 0;
            if (big)
                --counter;
            else if (flag)
                flag = false;
            else
                counter = series;
            EXPECT_FLOAT_EQ(static_cast<float>(numberOf(e, "bulletScale")), big ? 3.0f : 1.0f)
                << "shot at frame " << e.frame;
            if (big) {
                ++bigRun;
            } else {
                // A run is counted when a plain shot ends it, so a series still going on at the
                // last event is left out. Hits during a series do not reload the counter, which is
                // why a run can never be longer than the series.
                if (bigRun == series) ++fullSeries;
                EXPECT_LE(bigRun, series);
                bigRun = 0;
            }
        } else if (e.type == "hit" && textOf(e, "type") == "BIG_BULLET") {
            // The hit comes after its own shot in the stream, so it changes the size of the next
            // shot at the earliest.
            flag = true;
        }
    }
    EXPECT_GE(fullSeries, 1) << "no series of " << series << " big shots in this game";
}

TEST(EndlessGame, FillGridRefillsEveryGridPointAndChoosesAShooterLater) {
    GameRun run(3);
    run.load("GameScene", [](GameManager& g) {
        // Special clocks can only be FILL_GRID with these values, as the other kinds are at zero.
        g.unNormalClockFrequency = 1.0f;
        g.fillGridClockFrequency = 1.0f;
        g.bigBulletClockFrequency = g.speedUpClockFrequency = g.speedDownClockFrequency = 0.0f;
        g.wallClockFrequency = 0.0f;
    });
    run.step();
    bool refilled = false;
    for (int i = 0; i < 60 && !refilled; ++i) {
        // Marked anew for each shot, so that hits[0] below is the hit of this shot and not an
        // older one.
        size_t mark = run.events.size();
        ASSERT_TRUE(run.shootWhenAimed());
        run.resolveShot();
        auto hits = since(run, mark, "hit");
        refilled = !hits.empty() && textOf(hits[0], "type") == "FILL_GRID";
    }
    ASSERT_TRUE(refilled);
    const auto grid = GameField::gridPositions();
    auto clocks = run.clocks();
    ASSERT_EQ(clocks.size(), grid.size());
    // Compared index by index, so the order of the clocks matters as well as their places. The
    // clock that was hit gets no special part: all are NORMAL and none shoots yet.
    for (size_t i = 0; i < grid.size(); ++i) {
        EXPECT_EQ(clocks[i]->object().position().xy(), grid[i]);
        EXPECT_EQ(clocks[i]->clockType, ClockType::NORMAL);
        EXPECT_FALSE(clocks[i]->isShootingClock);
    }
    EXPECT_EQ(run.gm().listClockPosition, grid);

    // No shooter (and no shot) until clockScaleUpTime has passed.
    size_t shots = run.eventsOf("shot").size();
    // The press falls into the gap without a shooter and must be swallowed, not kept for later:
    // the number of shots stays the same.
    run.press(*run.ui().btnShoot);
    EXPECT_EQ(run.eventsOf("shot").size(), shots);
    EXPECT_EQ(run.shooter(), nullptr);
    run.stepSeconds(run.gm().clockScaleUpTime);
    ASSERT_NE(run.shooter(), nullptr);

    // With more clocks than maxClockNumber a shot adds none.
    size_t mark = run.events.size();
    ASSERT_TRUE(run.shootWhenAimed());
    EXPECT_TRUE(since(run, mark, "clock").empty());
    run.resolveShot();
    // One shooter leaves and nothing replaces it, hence one less than the full grid.
    EXPECT_EQ(run.clocks().size(), grid.size() - 1);
}

// On a field with a clock on every grid point but the one the last shooter left, the clock a
// shot adds takes that point: the point of the shooter that fires is freed only after, so the
// new clock never stands where the bullet leaves from.
TEST(EndlessGame, TheClockAShotAddsNeverStandsOnTheLeavingShootersPoint) {
    // The new clock's point is drawn at random, so several fixed seeds are tried; a failure comes
    // back under the same seed.
    for (uint64_t seed : {3u, 8u, 21u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        GameRun run(seed);
        run.load("GameScene", [](GameManager& g) {
            g.fillGridClockFrequency = 0.0f;
            // The cap is raised so that shots go on adding clocks while the field is nearly full.
            // With many free points a clock would seldom land on the shooter's, and the rule would
            // hardly be tested.
            g.maxClockNumber = static_cast<int>(g.object().childCount());
        });
        run.step();
        for (int shot = 0; shot < 8 && !run.gm().gameOver; ++shot) {
            SCOPED_TRACE("shot " + std::to_string(shot));
            ClockController* shooter = nullptr;
            // The assignment in the condition keeps the first shooter found and stops there; after
            // 600 frames without one the assertion below fails.
            for (int f = 0; f < 600 && !(shooter = run.shooter()); ++f) run.step();
            ASSERT_NE(shooter, nullptr);
            const engine::Vec2 from = shooter->object().position().xy();
            ASSERT_TRUE(run.shootWhenAimed());
            // Checked before the bullet is resolved, while the added clock is new. It also
            // requires that clocks() no longer lists the shooter that fired.
            for (ClockController* c : run.clocks())
                EXPECT_NE(key(c->object().position().xy()), key(from))
                    << "a clock stands where the shooter fired from";
            run.resolveShot();
        }
    }
}

TEST(EndlessGame, RetryLastShotReplaysTheSnapshotOncePerGame) {
    GameRun run(21);
    run.load("GameScene", [](GameManager& g) { g.fillGridClockFrequency = 0.0f; });
    run.step();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(run.shootWhenAimed());
        run.resolveShot();
    }
    // The field as it stands when the bullet flies.
    std::optional<ClockData> fired;
    std::vector<ClockData> standing;
    // Does the work of missOnPurpose(), but has to look at the field between the shot and the
    // miss, so it steps to the game over itself.
    for (int attempt = 0; attempt < 30 && !run.gm().gameOver; ++attempt) {
        if (run.shootWhenAimed(true, 450)) {
            fired = run.gm().lastShootingClock;
            standing.clear();
            for (ClockController* c : run.clocks()) standing.push_back(c->toClockData());
            for (int f = 0; f < 600 && !run.gm().gameOver; ++f) run.step();
        } else {
            ASSERT_TRUE(run.shootWhenAimed());
            run.resolveShot();
        }
    }
    ASSERT_TRUE(run.gm().gameOver);
    ASSERT_TRUE(fired);
    // A copy, because the retry empties the manager's list and the checks after it still need
    // these values.
    const auto snapshot = run.gm().listClocksData;
    // The shooter that fired comes first, then the other clocks in their standing order, which is
    // why entry i + 1 belongs to standing[i].
    ASSERT_EQ(snapshot.size(), 1 + standing.size());
    EXPECT_EQ(snapshot[0], *fired);
    EXPECT_TRUE(snapshot[0].isShootingClock);
    for (size_t i = 0; i < standing.size(); ++i) {
        EXPECT_EQ(snapshot[i + 1].position, standing[i].position);
        EXPECT_EQ(snapshot[i + 1].clockType, standing[i].clockType);
        EXPECT_EQ(snapshot[i + 1].arrowRotatingSpeed, standing[i].arrowRotatingSpeed);
        EXPECT_FALSE(snapshot[i + 1].isShootingClock);
    }

    run.step(2);
    GameplayUI& ui = run.ui();
    ASSERT_TRUE(ui.btnRetryLastShoot->object().activeSelf());
    const int score = Brenvik::ScoreManager::Instance()->Score();
    const size_t states = run.eventsOf("state").size();
    ASSERT_TRUE(run.press(*ui.btnRetryLastShoot));
    EXPECT_FALSE(run.gm().gameOver);
    EXPECT_FALSE(run.gm().stopCheck);
    // The snapshot is used up by the retry, so it cannot be replayed a second time.
    EXPECT_TRUE(run.gm().listClocksData.empty());
    EXPECT_TRUE(ui.btnShoot->object().activeSelf());
    EXPECT_FALSE(ui.btnRetry->object().activeSelf());
    EXPECT_FALSE(ui.btnRetryLastShoot->object().activeSelf());
    EXPECT_TRUE(ui.txtScore->object().activeSelf());
    ASSERT_EQ(run.clocks().size(), snapshot.size());
    ASSERT_NE(run.shooter(), nullptr);
    EXPECT_EQ(run.shooter()->object().position().xy(), snapshot[0].position);
    // The retry takes back the miss, not the points: the score stays, and the next hit adds one to
    // it.
    EXPECT_EQ(Brenvik::ScoreManager::Instance()->Score(), score);

    // The game goes on: Playing again, so what follows the state (music, score report) does.
    EXPECT_EQ(run.gm().gameState(), GameState::Playing);
    ASSERT_EQ(run.eventsOf("state").size(), states + 1);
    EXPECT_EQ(textOf(run.eventsOf("state").back(), "from"), "GameOver");
    ASSERT_TRUE(run.shootWhenAimed());
    run.resolveShot();
    EXPECT_EQ(Brenvik::ScoreManager::Instance()->Score(), score + 1);
    EXPECT_EQ(run.gm().gameState(), GameState::Playing);

    // A second miss offers the full retry only.
    for (int attempt = 0; attempt < 30 && !run.gm().gameOver; ++attempt) {
        if (run.shootWhenAimed(true, 450)) {
            for (int f = 0; f < 600 && !run.gm().gameOver; ++f) run.step();
        } else {
            ASSERT_TRUE(run.shootWhenAimed());
            run.resolveShot();
        }
    }
    ASSERT_TRUE(run.gm().gameOver);
    run.step(2);
    EXPECT_TRUE(ui.btnRetry->object().activeSelf());
    EXPECT_FALSE(ui.btnRetryLastShoot->object().activeSelf());
    // An inactive button refuses the press. The handler is then called directly, to show that the
    // limit of one retry per game is kept by the game itself and not just by hiding the button.
    EXPECT_FALSE(run.press(*ui.btnRetryLastShoot));
    ui.HandleRetryLastShootButton();
    EXPECT_TRUE(run.gm().gameOver);
}

TEST(EndlessGame, SameSeedSameInputSameEvents) {
    auto play = [](uint64_t seed) {
        GameRun run(seed);
        // Loaded without a hook, so the scene's own frequencies apply and the special clocks take
        // part in the comparison.
        run.load();
        run.step();
        for (int i = 0; i < 12; ++i) {
            // EXPECT rather than ASSERT, because a fatal assertion returns without a value and
            // cannot be used in a lambda that returns the events.
            EXPECT_TRUE(run.shootWhenAimed());
            run.resolveShot();
        }
        return run.events;
    };
    const auto first = play(9);
    EXPECT_EQ(first, play(9));
    // Guards the check above: a game that ignored its seed would pass that one too.
    EXPECT_NE(first, play(10));
}
