// Quest games on the real play scene: level start, completion with and without the star, special
// clocks, the walls, the star countdown and the scene buttons.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <ostream>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Object.h"
#include "engine/prefs/GuardedPrefs.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gameplay/BulletController.h"
#include "gameplay/GameArt.h"
#include "levels/ProgressRecords.h"
#include "scenes/GameField.h"
#include "support/CoinManager.h"
#include "support/ScoreManager.h"
#include "support/SoundManager.h"
#include "tests/testkit/EventFields.h"
#include "tests/testkit/GameRun.h"
#include "tests/testkit/ListedLevels.h"
#include "tests/testkit/TestSupport.h"

namespace {

// Plays quest games frame by frame on the real scene and checks what they leave behind in the
// manager, the UI, the store and the recorded telemetry events. Game mode and level number are
// static and the level list belongs to the runtime, so this helper sets all three before it loads
// the scene and runs the first frame. A test then fires with shootAt or shootWhenAimed, lets
// resolveShot carry the bullet to its result, and steps on before it reads the panels. Events pile
// up over a whole run, so their counts cover everything since its start. The parameterized suites
// repeat one scenario for several star times, clock types, frame steps or stored records.
void startQuest(GameRun& run, const LevelData& level) {
    GameManager::gameMode = GameMode::Quest;
    GameManager::levelLoaded = level.levelNumber;
    ListedLevels::install(run.rt, {level});
    run.load();
    run.step();
}

// A shooter low in the middle and one waiting clock of `type` above it.
LevelData twoClockLevel(int number, float starTime, ClockType type = ClockType::NORMAL) {
    // A hit takes the shooter off the field and makes the clock it hit the new shooter, so a level
    // of n clocks needs n - 1 hits. With two clocks the first hit is also the last, and the level
    // is complete.
    return makeLevel(number, starTime,
                     {clockAt(0.0f, -2.4f, true), clockAt(0.0f, 1.2f, false, type)});
}

// Passes over the shooting clock, because a search for its type would otherwise return the clock
// that fires instead of a target. Returns the first match in the order of run.clocks(), or null
// when there is none.
ClockController* clockOfType(GameRun& run, ClockType type) {
    for (ClockController* c : run.clocks())
        if (c->clockType == type && !c->isShootingClock) return c;
    return nullptr;
}

// Difference of two angles in degrees, in [0, 180].
float angleBetween(float a, float b) {
    // Takes the shorter way round the circle. For 350 and 10 the plain difference is 340, which is
    // over 180, so the result is 360 - 340 = 20.
    float d = std::fmod(std::fabs(a - b), 360.0f);
    return d > 180.0f ? 360.0f - d : d;
}

bool contains(const std::vector<std::string>& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

std::vector<std::string> shownButtons(const engine::TelemetryEvent& panel) {
    return textsOf(panel, "buttons");
}

}  // namespace

TEST(QuestGame, StartsWithTheLevelsClocksAsRecorded) {
    GameRun run;
    // The shooter is the second record on purpose: a game that just took the first clock as its
    // shooter would fail the check on clocks[1] below.
    LevelData level = makeLevel(4, 12.0f,
                                {clockAt(-1.4f, -2.4f, false, ClockType::WALL, 80.0f, 0.5f),
                                 clockAt(1.4f, 1.2f, true, ClockType::NORMAL, 120.0f, 0.65f),
                                 clockAt(0.0f, 3.0f, false, ClockType::SPEED_DOWN, 60.0f, 0.4f)});
    level.listClockData[2].arrowRoratingDirection = ArrowRotatingDirection::CLOCKWISE;
    startQuest(run, level);
    auto clocks = run.clocks();
    // Must stop the test on a wrong count, since the loop uses one index for both the live clocks
    // and the level's records.
    ASSERT_EQ(clocks.size(), 3u);
    for (size_t i = 0; i < clocks.size(); ++i) {
        ClockData now = clocks[i]->toClockData();
        // Turns the live clock back into a record and compares it whole, so the clocks have to
        // come out in the level's order as well as with its values.
        EXPECT_EQ(now, level.listClockData[i]) << "clock " << i;
    }
    EXPECT_EQ(run.shooter(), clocks[1]);
    EXPECT_FLOAT_EQ(run.gm().getStarTime, 12.0f);
    GameplayUI& ui = run.ui();
    EXPECT_TRUE(ui.txtLevel->object().activeSelf());
    EXPECT_EQ(ui.txtLevel->text, "4");
    EXPECT_TRUE(ui.imgStar->object().activeSelf());
    // The crown and the score stay hidden in a quest, while the star and the level number are
    // shown.
    EXPECT_FALSE(ui.imgCrown->object().activeSelf());
    EXPECT_FALSE(ui.txtScore->object().activeSelf());
    EXPECT_EQ(run.gm().gameState(), GameState::Playing);
}

// The expected star has to agree with the two times: 0.5 s of waiting is well inside a star time
// of 30 s, while 1.8 s is past a star time of 1 s.
struct CompletionCase {
    const char* name;
    float starTime;
    float waitBeforeShot;
    bool star;
};

// Test names show the case's name, not the bytes of the case.
inline void PrintTo(const CompletionCase& c, std::ostream* os) { *os << c.name; }

class QuestCompletion : public ::testing::TestWithParam<CompletionCase> {};

TEST_P(QuestCompletion, RecordsTheLevelAndShowsItsPanel) {
    const CompletionCase& c = GetParam();
    GameRun run;
    startQuest(run, twoClockLevel(1, c.starTime));
    run.gm().enablePremiumFeatures =
        true;  // the scene turns sharing off; the panel offers it when on
    // In the late case the wait also has to cover the half second for which the label stays up
    // after the star is lost: 1.0 + 0.5 = 1.5 s, less than 1.8 s. A shorter wait would still find
    // the label active.
    run.stepSeconds(c.waitBeforeShot);
    GameplayUI& ui = run.ui();
    EXPECT_EQ(ui.stopCountTime, !c.star);
    EXPECT_EQ(ui.txtGetStarTime->object().activeSelf(), c.star);

    ASSERT_TRUE(run.shootAt(clockOfType(run, ClockType::NORMAL)));
    run.resolveShot();
    run.step();
    auto hits = run.eventsOf("hit");
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_TRUE(flagOf(hits[0], "last"));
    EXPECT_EQ(run.gm().gameState(), GameState::LevelCompleted);
    EXPECT_TRUE(run.clocks().empty());
    // Completion stops the countdown in both cases, so from here on stopCountTime no longer tells
    // whether the star was won; isCompleteWithStar does.
    EXPECT_TRUE(ui.stopCountTime);
    EXPECT_EQ(ui.isCompleteWithStar, c.star);

    engine::Prefs& prefs = run.rt.prefs();
    // The solved and star lists hold each level number followed by a semicolon, so level 1 alone
    // reads "1;".
    EXPECT_EQ(prefs.getString(ProgressRecords::LEVEL_SOLVED), "1;");
    EXPECT_EQ(prefs.getString(ProgressRecords::LEVEL_HAS_STAR), c.star ? "1;" : "");
    EXPECT_EQ(prefs.getInt(ProgressRecords::MAX_LEVEL_SOLVED), 1);
    // The coin comes from the star, not from solving the level, and a quest leaves the score at 0.
    EXPECT_EQ(Brenvik::CoinManager::Instance()->Coins(), c.star ? 1 : 0);
    EXPECT_EQ(Brenvik::ScoreManager::Instance()->Score(), 0);

    // The shot's own sound, then the result's.
    auto sounds = run.eventsOf("sound");
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(textOf(sounds[0], "name"), "shoot");
    EXPECT_EQ(textOf(sounds[1], "name"), c.star ? "passLevelWithStar" : "passLevel");
    auto effects = run.eventsOf("effect");
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(textOf(effects[0], "type"),
              c.star ? "passLevelWithStarParticle" : "passLevelParticle");

    auto panels = run.eventsOf("panel");
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(textOf(panels[0], "panel"), "levelComplete");
    EXPECT_EQ(textOf(recordOf(panels[0], "texts"), "levelComplete"), "Level 1 Completed!!!");
    std::vector<std::string> praise =
        c.star ? run.gm().passLevelWithStarTexts : run.gm().passLevelTexts;
    // The last text of the list is not among those the game picks from. With texts a, b and c, the
    // panel may show a or b. The text is copied before pop_back, which would leave a reference to
    // it dangling, and the list must not be empty.
    const std::string never = praise.back();
    praise.pop_back();
    const std::string praised = textOf(recordOf(panels[0], "texts"), "randomText");
    EXPECT_TRUE(contains(praise, praised)) << praised;
    // Not implied by the check above: if the last text also stood earlier in the list, contains
    // would accept it.
    EXPECT_NE(praised, never);
    auto buttons = shownButtons(panels[0]);
    EXPECT_TRUE(contains(buttons, "next"));
    EXPECT_TRUE(contains(buttons, "share"));
    // A second try for the star is offered only when the star was missed. The two plain retries
    // belong to a lost game.
    EXPECT_EQ(contains(buttons, "retryForStar"), !c.star);
    EXPECT_FALSE(contains(buttons, "retry"));
    EXPECT_FALSE(contains(buttons, "retryLastShot"));
    EXPECT_FALSE(ui.btnShoot->object().activeSelf());
}

// A store that refuses the level's result (another program holds its write lock) loses the game
// nothing: the result waits whole (none of it reaches the store while the lock is held, the
// game shows all of it), the frame never waits for the lock, and the first frame after the lock
// is gone writes it; a second pass adds nothing twice.
TEST(QuestGame, AStoreThatRefusesTheResultKeepsItWholeAndWritesItOnceFree) {
    // Declared before the run, so it is destroyed after it and the directory outlives the game's
    // open store.
    test_support::TempDir dir;
    const std::string path = dir / "prefs.sqlite";
    // Each seed goes through a store object of its own that is gone at the end of the statement,
    // so both values are in the file before the game opens it.
    engine::Prefs::open(path)->setInt(Brenvik::CoinManager::PPK_COINS, 5);
    engine::Prefs::open(path)->setInt(ProgressRecords::MAX_LEVEL_SOLVED, 2);  // level 3 is open
    // The guard's callback holds a reference to this list, so the list has to be declared before
    // the run and outlive it.
    std::vector<std::string> reports;
    engine::GuardedPrefs::Timing everyFrame;
    // With no pause between tries, the single step after the lock is released is enough to write
    // the waiting result.
    everyFrame.retryEvery = std::chrono::milliseconds(0);
    GameRun run(7, std::make_unique<engine::GuardedPrefs>(
                       engine::Prefs::open(path, 0),
                       [&](const std::string& why) { reports.push_back(why); }, everyFrame));
    // The lock is taken once the game has started (the scene's own start-up writes, the
    // session's games played and the device identity, are done), before the level is solved.
    startQuest(run, twoClockLevel(3, 30.0f));
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without waiting for a first write. Other
    // connections can still read, which the read-only checks below depend on.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    ASSERT_TRUE(run.shootAt(clockOfType(run, ClockType::NORMAL)));
    run.resolveShot();
    run.step();
    EXPECT_EQ(run.gm().gameState(), GameState::LevelCompleted);
    EXPECT_TRUE(reports.empty()) << "a lock held a moment is no failure to report";
    {
        // A separate connection sees only what has reached the file. Asking run.rt.prefs() here
        // would return the result that is still waiting.
        auto store = engine::Prefs::openReadOnly(path);
        EXPECT_FALSE(store->hasKey(ProgressRecords::LEVEL_SOLVED));
        EXPECT_FALSE(store->hasKey(ProgressRecords::LEVEL_HAS_STAR));
        EXPECT_EQ(store->getInt(ProgressRecords::MAX_LEVEL_SOLVED), 2);
        EXPECT_EQ(store->getInt(Brenvik::CoinManager::PPK_COINS), 5);
    }
    // The game's own view already includes the waiting result: level 3 is solved and the coins are
    // 5 + 1 = 6.
    EXPECT_EQ(run.rt.prefs().getString(ProgressRecords::LEVEL_SOLVED), "3;");
    EXPECT_EQ(Brenvik::CoinManager::Instance()->Coins(), 6);

    // The rollback releases the lock and changes nothing in the file, so whatever is found there
    // afterwards was written by the game.
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    run.step();
    // Opens the file anew at each call, so the second use after the replay reads the state of that
    // moment and not an earlier one.
    auto written = [&] {
        auto store = engine::Prefs::openReadOnly(path);
        return std::vector<std::string>{
            store->getString(ProgressRecords::LEVEL_SOLVED),
            store->getString(ProgressRecords::LEVEL_HAS_STAR),
            std::to_string(store->getInt(ProgressRecords::MAX_LEVEL_SOLVED)),
            std::to_string(store->getInt(Brenvik::CoinManager::PPK_COINS))};
    };
    // Level 3 solved, its star won, the highest solved level raised from 2 to 3, and the coins
    // from 5 to 6.
    const std::vector<std::string> expected = {"3;", "3;", "3", "6"};
    EXPECT_EQ(written(), expected);

    // The static mode and level number survive the reload, so the same level is played and solved
    // a second time. A repeated entry would show as "3;3;" and a repeated coin as 7.
    run.rt.reloadScene();
    run.step();
    ASSERT_TRUE(run.shootAt(clockOfType(run, ClockType::NORMAL)));
    run.resolveShot();
    run.step();
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(written(), expected);
}

// Next on the last level stays on the field, instead of a silent bounce to the menu, and says
// the quest is done only when every level is solved.
struct LastLevelCase {
    const char* name;
    const char* solved;  ///< stored before the game
    int maxSolved;
    int level;  ///< played, the last of levels 1..2
    const char* says;
};

class NextAfterTheLastLevel : public ::testing::TestWithParam<LastLevelCase> {};

TEST_P(NextAfterTheLastLevel, SaysWhatIsLeft) {
    const LastLevelCase& c = GetParam();
    auto prefs = engine::Prefs::openInMemory();
    // A key is stored only when the case gives a value for it, so a case can also start from a
    // store without any progress.
    if (*c.solved) prefs->setString(ProgressRecords::LEVEL_SOLVED, c.solved);
    if (c.maxSolved) prefs->setInt(ProgressRecords::MAX_LEVEL_SOLVED, c.maxSolved);
    GameRun run(7, std::move(prefs));
    GameManager::gameMode = GameMode::Quest;
    GameManager::levelLoaded = 2;
    // Both levels are listed, which startQuest would not do: it installs only the level it plays.
    // Level 2 has to be the last of several for an unsolved earlier one to exist.
    ListedLevels::install(run.rt, {twoClockLevel(1, 30.0f), twoClockLevel(2, 30.0f)});
    run.load();
    run.step();
    ASSERT_TRUE(run.shootAt(clockOfType(run, ClockType::NORMAL)));
    run.resolveShot();
    run.step();
    ASSERT_EQ(run.gm().gameState(), GameState::LevelCompleted);
    run.step();
    // The star time was met; only a level played for the record says its star is earned.
    engine::Object* star = run.rt.scene().findObject("starEarned", true);
    // The object has to be found even while it is inactive, because the next check expects either
    // state depending on practice().
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->activeSelf(), !run.gm().practice());
    ASSERT_TRUE(run.press(*run.ui().btnNext));
    // Gives a scene change the frames it would need, so that still being on GameScene afterwards
    // means something.
    run.step(3);
    EXPECT_EQ(run.rt.activeSceneName(), "GameScene");
    EXPECT_EQ(GameManager::levelLoaded, 2);
    auto panels = run.eventsOf("panel");
    // The first panel is the one for solving the level; pressing Next adds the second.
    ASSERT_EQ(panels.size(), 2u);
    EXPECT_EQ(textOf(panels[1], "panel"), "questComplete");
    EXPECT_EQ(textOf(recordOf(panels[1], "texts"), "levelComplete"), c.says);
    EXPECT_FALSE(contains(shownButtons(panels[1]), "next"));
    EXPECT_TRUE(contains(shownButtons(panels[1]), "back"));
}

// In the first case level 1 is stored and level 2 is added by playing, so nothing is left to
// solve. In the second, solving level 2 again still leaves level 1 open, so the panel says only
// that this was the last level.
INSTANTIATE_TEST_SUITE_P(
    Progress, NextAfterTheLastLevel,
    ::testing::Values(LastLevelCase{"EverySolved", "1;", 1, 2, "Every level is complete!"},
                      LastLevelCase{"AnEarlierOneUnsolved", "2;", 2, 2, "That was the last level"},
                      LastLevelCase{"PlayedAsPractice", "", 0, 2, "That was the last level"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Star, QuestCompletion,
                         ::testing::Values(CompletionCase{"WithinStarTime", 30.0f, 0.5f, true},
                                           CompletionCase{"AfterStarRanOut", 1.0f, 1.8f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(QuestGame, SolvingAgainAddsNothingAndALaterStarAddsOneCoin) {
    auto prefs = engine::Prefs::openInMemory();
    // Level 3 is stored as solved but has no star yet. The replay must leave the list at "3;" and
    // add exactly the star and its one coin.
    prefs->setString(ProgressRecords::LEVEL_SOLVED, "3;");
    prefs->setInt(ProgressRecords::MAX_LEVEL_SOLVED, 3);
    GameRun run(7, std::move(prefs));
    startQuest(run, twoClockLevel(3, 30.0f));
    ASSERT_TRUE(run.shootAt(clockOfType(run, ClockType::NORMAL)));
    run.resolveShot();
    EXPECT_EQ(run.rt.prefs().getString(ProgressRecords::LEVEL_SOLVED), "3;");
    EXPECT_EQ(run.rt.prefs().getString(ProgressRecords::LEVEL_HAS_STAR), "3;");
    EXPECT_EQ(Brenvik::CoinManager::Instance()->Coins(), 1);
}

TEST(QuestGame, GameOverShowsAMessageAndNoScore) {
    GameRun run;
    startQuest(run, twoClockLevel(2, 30.0f));
    // The argument true asks for a shot that misses, and one miss ends the game.
    ASSERT_TRUE(run.shootWhenAimed(true));
    run.resolveShot();
    run.step(2);
    EXPECT_EQ(run.gm().gameState(), GameState::GameOver);
    auto panels = run.eventsOf("panel");
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(textOf(panels[0], "panel"), "gameOver");
    std::vector<std::string> texts = run.gm().gameOverTexts;
    // As with the praise, the last text is not one the game picks, so it is dropped before the
    // check.
    texts.pop_back();
    EXPECT_TRUE(contains(texts, textOf(recordOf(panels[0], "texts"), "randomText")));
    // field gives null when the record has no such entry: a quest has no final score to show.
    EXPECT_EQ(recordOf(panels[0], "texts").field("finalScoreValue"), nullptr);
    auto buttons = shownButtons(panels[0]);
    EXPECT_TRUE(contains(buttons, "retry"));
    EXPECT_TRUE(contains(buttons, "retryLastShot"));
    EXPECT_FALSE(contains(buttons, "share"));
    EXPECT_FALSE(contains(buttons, "next"));
    // A lost game leaves no trace in the solved list.
    EXPECT_EQ(run.rt.prefs().getString(ProgressRecords::LEVEL_SOLVED), "");
    EXPECT_TRUE(run.ui().stopCountTime);
}

TEST(QuestGame, ResumingAfterTheStarRanOutKeepsItLost) {
    GameRun run;
    startQuest(run,
               makeLevel(5, 1.0f,
                         {clockAt(0.0f, -2.4f, true), clockAt(-2.1f, 3.0f), clockAt(2.1f, 3.0f)}));
    // The star is lost here, before the miss, so the resumed game has a lost star to bring back.
    run.stepSeconds(1.8f);
    ASSERT_TRUE(run.ui().stopCountTime);
    ASSERT_TRUE(run.shootWhenAimed(true));
    run.resolveShot();
    run.step(2);
    ASSERT_TRUE(run.press(*run.ui().btnRetryLastShoot));
    // Checked with no frame in between: the press itself restores the three clocks and must not
    // start the countdown again.
    EXPECT_TRUE(run.ui().stopCountTime);
    ASSERT_EQ(run.clocks().size(), 3u);
    // Three clocks need two hits: the first leaves two on the field and the second completes the
    // level.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(run.shootWhenAimed());
        run.resolveShot();
    }
    run.step();
    EXPECT_EQ(run.gm().gameState(), GameState::LevelCompleted);
    EXPECT_FALSE(run.ui().isCompleteWithStar);
    EXPECT_EQ(run.rt.prefs().getString(ProgressRecords::LEVEL_HAS_STAR), "");
}

struct SpeedCase {
    ClockType type;
    float expected;
};

inline void PrintTo(const SpeedCase& c, std::ostream* os) { *os << toString(c.type); }

class QuestSpeed : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(QuestSpeed, HitChangesEveryHandAndTheLaterRecord) {
    GameRun run;
    // Four clocks, so the hit on the special one does not end the level and three hands are left
    // to compare.
    startQuest(run,
               makeLevel(1, 30.0f,
                         {clockAt(0.0f, -2.4f, true), clockAt(0.0f, 0.0f, false, GetParam().type),
                          clockAt(-2.1f, 3.0f), clockAt(2.1f, 3.0f)}));
    ClockController* target = clockOfType(run, GetParam().type);
    ASSERT_TRUE(run.shootAt(target));
    run.resolveShot();
    // The pointer stays good after the hit because the clock that was hit lives on as the new
    // shooter.
    ASSERT_TRUE(target->isShootingClock);
    for (ClockController* c : run.clocks())
        EXPECT_FLOAT_EQ(c->arrowRotatingSpeed, GetParam().expected);
    // The record taken at the hit holds the old speed; the one taken after the grow-in time the
    // new.
    ASSERT_TRUE(run.gm().lastShootingClock);
    EXPECT_FLOAT_EQ(run.gm().lastShootingClock->arrowRotatingSpeed, 90.0f);
    // The arrow starts where the icon stands (icons do not turn).
    float arrowZ = target->arrow->eulerAngles().z;
    float iconZ = target->other->eulerAngles().z;
    // Allows the arrow one frame of turning at the old 90 degrees a second, plus a little for
    // rounding. The angles may lie on either side of 0, so a plain difference would not do.
    EXPECT_LE(angleBetween(arrowZ, iconZ), 90.0f * GameRun::kDt + 1e-3f);
    // One frame more than the grow-in time, so the later record has certainly been taken.
    run.stepSeconds(run.gm().clockScaleUpTime + GameRun::kDt);
    EXPECT_FLOAT_EQ(run.gm().lastShootingClock->arrowRotatingSpeed, GetParam().expected);
    EXPECT_EQ(run.gm().lastShootingClock->position, target->object().position().xy());
}

// While the walls stand no bullet leaves the view, at any frame step up to the window's limit
// after a hitch (0.1 s): the miss test waits for the step's wall contacts.
class StandingWalls : public ::testing::TestWithParam<float> {};

TEST_P(StandingWalls, KeepEveryBulletInTheView) {
    const float dt = GetParam();
    GameRun run;
    startQuest(run, makeLevel(1, 30.0f, {clockAt(-2.1f, 4.2f, true), clockAt(2.1f, 4.2f)}));
    GameManager& gm = run.gm();
    // Keeps the walls up for the whole test: twenty flights of three seconds are about 60 s of
    // game time, far below 1000.
    gm.showWallsTime = 1000;
    gm.HandleWallEvent();
    run.step();
    ASSERT_TRUE(gm.walls->activeSelf());
    // A step may carry the bullet past a wall's face; the next step's contact folds it back
    // before anything judges it. So it is never further out than one step of travel.
    const float travel = gm.bulletSpeed * dt;
    const float side = GameArt::kViewRight + travel, top = GameArt::kViewTop + travel;
    const float bottom = GameArt::kBottomWallTop - travel;

    // Twenty shots from the middle in directions all round, each followed for three seconds.
    for (int shot = 0; shot < 20; ++shot) {
        SCOPED_TRACE("shot " + std::to_string(shot));
        // Directions lie 18 degrees apart. The offset of 0.13 rad, about 7.4 degrees, keeps all
        // twenty off the axes, so no bullet runs straight along or straight at a wall.
        const float angle = 0.13f + static_cast<float>(shot) * 2.0f * 3.14159265f / 20.0f;
        engine::Object& bullet =
            run.rt.scene().instantiate(*gm.bulletTemplate, {0.0f, -1.0f, 0.0f});
        // Cosine and sine give a direction of length 1, so the bullet moves at bulletSpeed and the
        // margin above holds.
        bullet.get<BulletController>()->movingDirection = {std::cos(angle), std::sin(angle)};
        // A bullet that hits a clock is gone at the end of that frame.
        engine::Ref<engine::Object> ref(bullet);
        // Two ends are possible besides the three seconds: the bullet is already gone, or it is
        // marked for removal and must not be judged any more.
        for (float t = 0.0f; t < 3.0f && ref && !ref->destroyRequested(); t += dt) {
            // Steps the runtime directly, because run.step() uses the fixed kDt and not the step
            // under test.
            run.rt.step(dt);
            // The step just made may have removed the bullet, and the reference must not be
            // followed then.
            if (!ref) break;
            const engine::Vec3 p = ref->position();
            ASSERT_TRUE(std::fabs(p.x) <= side && p.y <= top && p.y >= bottom)
                << "at " << t << " s the bullet is at " << p.x << ", " << p.y;
            ASSERT_FALSE(gm.gameOver) << "at " << t << " s";
        }
        ASSERT_TRUE(run.eventsOf("miss").empty());
        // Removes a bullet still in flight, so only one is on the field during the next shot.
        if (ref) run.rt.scene().destroyImmediate(*ref);
    }
    // Keeps the test from passing without touching a wall: on average each shot has to bounce at
    // least once.
    EXPECT_GE(run.eventsOf("bounce").size(), 20u);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, StandingWalls, ::testing::Values(1.0f / 120.0f, 1.0f / 60.0f, 1.0f / 30.0f, 0.05f, 0.1f),
    [](const ::testing::TestParamInfo<float>& info) {
        // Rounded to whole milliseconds, the steps give 8, 17, 33, 50 and 100, so the names stay
        // distinct, as gtest requires. A new step must not round to one of these.
        return "dt_" + std::to_string(static_cast<int>(std::lround(1000.0f * info.param))) + "ms";
    });

// There is no name function here, so gtest numbers the cases and shows the clock type through
// PrintTo.
INSTANTIATE_TEST_SUITE_P(Kinds, QuestSpeed,
                         ::testing::Values(SpeedCase{ClockType::SPEED_DOWN, 50.0f},
                                           SpeedCase{ClockType::SPEED_UP, 300.0f}));

TEST(QuestGame, WallsBounceTheBulletForShowWallsTimeFromTheFirstWallHit) {
    GameRun run;
    startQuest(run,
               makeLevel(1, 30.0f,
                         {clockAt(0.0f, -2.4f, true), clockAt(0.0f, 0.0f, false, ClockType::WALL),
                          clockAt(-2.1f, 3.0f), clockAt(2.1f, 3.0f)}));
    GameManager& gm = run.gm();
    ASSERT_FALSE(gm.walls->activeSelf());
    ASSERT_TRUE(run.shootAt(clockOfType(run, ClockType::WALL)));
    run.resolveShot();
    const double shownAt = run.rt.time().time();
    ASSERT_TRUE(gm.walls->activeSelf());

    // A bullet heading up and left meets the left wall and comes back at the same speed.
    engine::Object& bullet = run.rt.scene().instantiate(*gm.bulletTemplate, {-2.0f, -1.0f, 0.0f});
    // The direction has length 1 (0.36 + 0.64). A bounce off a side wall turns only x around, so
    // (0.6, 0.8) is expected afterwards.
    bullet.get<BulletController>()->movingDirection = {-0.6f, 0.8f};
    engine::Vec2 last = bullet.position().xy();
    bool bounced = false;
    // The limit of 120 frames ends the loop if the bullet misses the wall; the ASSERT after it
    // then reports that.
    for (int f = 0; f < 120 && !bounced; ++f) {
        run.step();
        bounced = !run.eventsOf("bounce").empty();
        engine::Vec2 now = bullet.position().xy();
        // The frame of the bounce folds the step back off the wall: only its path is straight.
        if (!bounced) {
            EXPECT_NEAR((now - last).length(), gm.bulletSpeed * GameRun::kDt, 1e-4f);
        }
        last = now;
    }
    ASSERT_TRUE(bounced);
    EXPECT_EQ(textOf(run.eventsOf("bounce")[0], "wall"), "LeftWall");
    engine::Vec2 d = bullet.get<BulletController>()->movingDirection;
    EXPECT_NEAR(d.x, 0.6f, 1e-5f);
    EXPECT_NEAR(d.y, 0.8f, 1e-5f);
    run.step();
    EXPECT_NEAR((bullet.position().xy() - last).length(), gm.bulletSpeed * GameRun::kDt, 1e-4f);
    EXPECT_GT(bullet.position().x, last.x);
    // Taken away before the long wait, so that nothing it meets can change the game meanwhile.
    run.rt.scene().destroyImmediate(bullet);

    // A second wall effect while they stand does not keep them longer.
    run.stepSeconds(5.0f);
    // If this second event started the time again, the walls would still stand at the last check,
    // about 5 s too long.
    gm.HandleWallEvent();
    while (run.rt.time().time() < shownAt + gm.showWallsTime - 0.1) run.step();
    EXPECT_TRUE(gm.walls->activeSelf());
    // The loop stopped about 0.1 s before the end of the wall time, so 0.2 s more leads just past
    // it.
    run.stepSeconds(0.2f);
    EXPECT_FALSE(gm.walls->activeSelf());
}

TEST(QuestGame, FillGridReplacesTheLevelWithNormalClocksOnEveryGridPoint) {
    GameRun run;
    startQuest(run,
               makeLevel(1, 30.0f,
                         {clockAt(0.0f, -2.4f, true),
                          clockAt(0.0f, 0.6f, false, ClockType::FILL_GRID), clockAt(2.1f, 3.0f)}));
    ASSERT_TRUE(run.shootAt(clockOfType(run, ClockType::FILL_GRID)));
    run.resolveShot();
    const auto grid = GameField::gridPositions();
    auto clocks = run.clocks();
    // Stops on a wrong count, since the loop pairs clocks and grid points by index and so also
    // fixes the order in which they are made.
    ASSERT_EQ(clocks.size(), grid.size());
    for (size_t i = 0; i < grid.size(); ++i) {
        EXPECT_EQ(clocks[i]->object().position().xy(), grid[i]);
        EXPECT_EQ(clocks[i]->clockType, ClockType::NORMAL);
    }
    EXPECT_TRUE(run.gm().listClockPosition.empty());
    // The new clocks have no shooter until they have grown in. The checks close in on that moment
    // from both sides: two frames before clockScaleUpTime there is none, and three frames later,
    // one frame past it, there is.
    EXPECT_EQ(run.shooter(), nullptr);
    run.stepSeconds(run.gm().clockScaleUpTime - 2 * GameRun::kDt);
    EXPECT_EQ(run.shooter(), nullptr);
    run.stepSeconds(3 * GameRun::kDt);
    EXPECT_NE(run.shooter(), nullptr);
}

struct CountdownCase {
    float starTime;
    const char* firstLabel;
    const char* lastLabel;  // a fraction of a second stays in the seconds part to the end
};

inline void PrintTo(const CountdownCase& c, std::ostream* os) { *os << "star time " << c.starTime; }

class StarCountdown : public ::testing::TestWithParam<CountdownCase> {};

TEST_P(StarCountdown, LabelCountsDownToZeroThenTheStarIsLost) {
    GameRun run;
    startQuest(run, twoClockLevel(1, GetParam().starTime));
    GameplayUI& ui = run.ui();
    // The label keeps the scene's text until the countdown first writes to it, and that text must
    // not count as the first label.
    const std::string sceneText = ui.txtGetStarTime->text;
    std::vector<std::string> labels;
    int lostAt = -1;
    // Bounded to 600 frames, so a star that is not lost leaves lostAt at -1 and fails the check
    // below instead of looping on.
    for (int f = 0; f < 60 * 10 && lostAt < 0; ++f) {
        run.step();
        const std::string& text = ui.txtGetStarTime->text;
        // Keeps a label only when it differs from the one before, so the comparison below can ask
        // for a strict fall.
        if (text != sceneText && (labels.empty() || labels.back() != text)) labels.push_back(text);
        if (ui.stopCountTime) lostAt = f;
    }
    ASSERT_GE(lostAt, 0);
    ASSERT_GE(labels.size(), 2u);
    EXPECT_EQ(labels[0], GetParam().firstLabel);
    EXPECT_EQ(labels.back(), GetParam().lastLabel);
    // Whole seconds count down; the hundredths run from 99 towards 0 within each second.
    for (size_t i = 1; i < labels.size(); ++i) {
        std::string a = labels[i - 1], b = labels[i];
        // Splits at the last point, because the seconds part may hold one itself: "6.5.97" gives
        // 6.5 and 97, and "-0.5.0" gives -0.5 and 0. The parts are compared as numbers, since as
        // text "9" would come after "10".
        std::string sa = a.substr(0, a.rfind('.')), sb = b.substr(0, b.rfind('.'));
        int ha = std::stoi(a.substr(a.rfind('.') + 1)), hb = std::stoi(b.substr(b.rfind('.') + 1));
        if (sa == sb)
            EXPECT_LT(hb, ha) << a << " -> " << b;
        else
            EXPECT_LT(std::stof(sb), std::stof(sa)) << a << " -> " << b;
    }
    EXPECT_TRUE(ui.txtGetStarTime->object().activeSelf());
    // Star and label stay for half a second after the loss. They are checked two frames before
    // that moment and again one frame after it.
    run.stepSeconds(0.5f - 2 * GameRun::kDt);
    EXPECT_TRUE(ui.imgStar->object().activeSelf());
    run.stepSeconds(3 * GameRun::kDt);
    EXPECT_FALSE(ui.imgStar->object().activeSelf());
    EXPECT_FALSE(ui.txtGetStarTime->object().activeSelf());
}

// Whole star times end at "0.0". For 7.5 the seconds part runs 6.5, 5.5 and so on down to -0.5,
// because the half stays in it.
INSTANTIATE_TEST_SUITE_P(Labels, StarCountdown,
                         ::testing::Values(CountdownCase{3.0f, "2.97", "0.0"},
                                           CountdownCase{7.5f, "6.5.97", "-0.5.0"},
                                           CountdownCase{1.0f, "0.97", "0.0"}));

// A star time of 0 means no countdown: after 3 s nothing has stopped, the label is untouched, and
// the star is still won.
TEST(QuestGame, StarTimeZeroKeepsTheLabelAndTheStar) {
    GameRun run;
    startQuest(run, twoClockLevel(1, 0.0f));
    const std::string sceneText = run.ui().txtGetStarTime->text;
    run.stepSeconds(3.0f);
    EXPECT_FALSE(run.ui().stopCountTime);
    EXPECT_EQ(run.ui().txtGetStarTime->text, sceneText);
    ASSERT_TRUE(run.shootAt(clockOfType(run, ClockType::NORMAL)));
    run.resolveShot();
    EXPECT_TRUE(run.ui().isCompleteWithStar);
}

TEST(QuestGame, ButtonsAndKeysLoadTheNextLevelTheSameOneOrTheMenu) {
    GameRun run;
    LevelData three = twoClockLevel(3, 30.0f);
    LevelData four = twoClockLevel(4, 30.0f);
    startQuest(run, three);
    // startQuest listed level 3 alone. Both are listed now, before Next is pressed, so that it
    // finds a level 4.
    ListedLevels::install(run.rt, {three, four});
    // Space fires through the shoot button.
    for (int f = 0; f < 1200 && !(run.gm().shootingAllowed() && run.aimedClock()); ++f) run.step();
    run.pressKey(engine::Key::Space);
    ASSERT_EQ(run.eventsOf("shot").size(), 1u);
    run.resolveShot();
    run.step();
    ASSERT_EQ(run.gm().gameState(), GameState::LevelCompleted);

    ASSERT_TRUE(run.press(*run.ui().btnNext));
    // The press changes the level number at once; the new field is there only after the next step.
    EXPECT_EQ(GameManager::levelLoaded, 4);
    run.step();
    EXPECT_EQ(run.ui().txtLevel->text, "4");
    EXPECT_EQ(run.clocks().size(), 2u);

    // Next past the last level: no such level, back to the menu.
    GameManager::levelLoaded = 9;
    run.rt.reloadScene();
    run.step(2);
    EXPECT_EQ(run.rt.activeSceneName(), "FirstScene");
    EXPECT_EQ(run.rt.scene().find<GameManager>(), nullptr);

    // The menu is active now, so a listed level has to be chosen and the play scene loaded again
    // before Escape can be tried.
    GameManager::levelLoaded = 3;
    run.load();
    run.step();
    run.pressKey(engine::Key::Escape);
    run.step();
    EXPECT_EQ(run.rt.activeSceneName(), "FirstScene");
}

TEST(QuestGame, RetryReloadsTheLevelAndServicesStay) {
    GameRun run;
    startQuest(run, twoClockLevel(2, 30.0f));
    // Kept only to compare addresses after the reload: the same object must still be the service,
    // not a new one in its place.
    Brenvik::ScoreManager* score = Brenvik::ScoreManager::Instance().get();
    ASSERT_TRUE(run.shootWhenAimed(true));
    run.resolveShot();
    run.step(2);
    ASSERT_TRUE(run.press(*run.ui().btnRetry));
    run.step();
    EXPECT_EQ(run.gm().gameState(), GameState::Playing);
    EXPECT_EQ(run.clocks().size(), 2u);
    EXPECT_EQ(Brenvik::ScoreManager::Instance().get(), score);
    // One of each after the reload shows that services kept across loads do not pile up.
    EXPECT_EQ(run.rt.scene().findAll<Brenvik::ScoreManager>().size(), 1u);
    EXPECT_EQ(run.rt.scene().findAll<Brenvik::SoundManager>().size(), 1u);
    EXPECT_EQ(run.rt.scene().findAll<Brenvik::CoinManager>().size(), 1u);
}
