/*
 * Checks the path of level records from a LevelsData.json in a scratch project to a running quest.
 * The tests write records to that file, give a runtime its resources and read the levels through
 * RunTimeTable, either directly or by starting a quest and looking at the clocks in the scene.
 * They cover a table kept per runtime, a missing resource and a broken record. Where a quest is
 * started, the resources and the table are set on the runtime first, because the game manager's
 * first step already needs the level.
 */
#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/io/Resources.h"
#include "gameplay/ClockController.h"
#include "gameplay/GameManager.h"
#include "levels/LevelFile.h"
#include "levels/LevelManager.h"
#include "levels/RunTimeTable.h"
#include "scenes/GameField.h"
#include "support/PlayerNotice.h"
#include "tests/testkit/LevelsTestSupport.h"

using levels_test::writeFile;

namespace {

LevelData levelOf(int number, std::vector<engine::Vec2> positions) {
    LevelData level;
    level.levelNumber = number;
    // Differs by level, 5 s for level 1 and 6 s for level 2, so a quest that loaded the wrong
    // record shows in its star time.
    level.getStarTime = 4.0f + static_cast<float>(number);
    for (size_t i = 0; i < positions.size(); ++i) {
        ClockData clock;
        clock.isShootingClock = i == 0;
        clock.position = positions[i];
        clock.scale = {0.5f, 0.5f};
        clock.arrowRotatingSpeed = 100.0f;
        level.listClockData.push_back(clock);
    }
    return level;
}

// The game mode and loaded level are static and outlive a runtime, so they are reset on both sides
// of each test.
class RunTime : public ::testing::Test {
  protected:
    void SetUp() override { GameManager::resetStatics(); }
    void TearDown() override { GameManager::resetStatics(); }
    std::string resourcePath() const {
        return root / "Assets/_Zendrival/Resources/LevelsData.json";
    }

    /// A quest game of `level` in a scene of its own: a game manager in normal play.
    GameManager& startQuest(engine::Runtime& runtime, int level) {
        GameManager::gameMode = GameMode::Quest;
        GameManager::levelLoaded = level;
        engine::Scene& scene = runtime.scene();
        // The field is applied before the build ends and the first step runs; callers inspect the
        // scene after that single step.
        scene.beginBuild();
        GameManager& manager = scene.create("GameManager").add<GameManager>();
        GameField::make().applyTo(manager);
        scene.endBuild();
        runtime.step(0.02f);
        return manager;
    }

    // Built anew for each test, so no test sees a level file written by another.
    levels_test::TempRoot root;
};

}  // namespace

TEST_F(RunTime, TheTableIsReadOnceAndEachRuntimeHoldsItsOwn) {
    const std::string first = LevelFile::writeRecord(levelOf(1, {{0, 0}, {1, 1}})) + ";\n";
    // The file starts with a UTF-8 byte order mark, which must not spoil the first record: it has
    // to equal the one parsed from the text without the mark.
    writeFile(resourcePath(), "\xEF\xBB\xBF" + first);
    engine::Runtime game;
    game.setResources(std::make_unique<engine::Resources>(root.resources()));
    EXPECT_EQ(RunTimeTable::of(game).recordCount(), 1u);
    EXPECT_EQ(RunTimeTable::of(game).level(1), LevelFile::readRecord(LevelFile::split(first)[0]));
    // The file now holds two records, so a count that stays at one shows the table was kept.
    writeFile(resourcePath(), first + first);
    EXPECT_EQ(RunTimeTable::of(game).recordCount(), 1u) << "not read again";

    // A second runtime in the process (a level check) reads its own.
    engine::Runtime check;
    check.setResources(std::make_unique<engine::Resources>(root.resources()));
    EXPECT_EQ(RunTimeTable::of(check).recordCount(), 2u);
    // Replaces the table of this runtime alone with an empty one; the first runtime must still
    // find level 1.
    RunTimeTable::install(check, std::make_shared<RunTimeTable>(LevelPieces()));
    EXPECT_FALSE(check.services().find<LevelSource>()->level(1));
    EXPECT_TRUE(game.services().find<LevelSource>()->level(1));
}

TEST_F(RunTime, AMissingResourceIsLoggedAndOffersNoLevels) {
    levels_test::LogCapture log;
    // The scratch folder exists but no level file was written to it.
    RunTimeTable table(root.resources());
    EXPECT_EQ(table.recordCount(), 0u);
    EXPECT_EQ(log.count("LEVELS: "), 1u);
    EXPECT_EQ(log.count("no resource named 'LevelsData'"), 1u);
    EXPECT_FALSE(table.level(1));
    EXPECT_EQ(log.count("LEVELS: "), 1u) << "logged once";
}

TEST_F(RunTime, AQuestStartWithoutTheMenuFillsTheTableAndPlaysTheLevel) {
    const LevelData two = levelOf(2, {{-1, 2}, {1, -2}, {0, 3}});
    writeFile(resourcePath(), LevelFile::writeRecord(levelOf(1, {{0, 0}, {1, 1}})) + ";\r\n" +
                                  LevelFile::writeRecord(two) + ";\r\n");
    engine::Runtime runtime;
    runtime.setResources(std::make_unique<engine::Resources>(root.resources()));
    RunTimeTable::install(runtime, std::make_shared<RunTimeTable>(runtime.resources()));

    GameManager& manager = startQuest(runtime, 2);
    EXPECT_EQ(RunTimeTable::of(runtime).recordCount(), 2u);
    EXPECT_FALSE(LevelManager::CurrentLoadedLevelData) << "the editor's record is not touched";
    EXPECT_EQ(manager.getStarTime, two.getStarTime);
    std::vector<ClockData> clocks;
    for (ClockController* clock : runtime.scene().findAll<ClockController>()) {
        clocks.push_back(clock->toClockData());
    }
    // Vector equality also compares order, so the scene must return the clocks in the order of the
    // record.
    EXPECT_EQ(clocks, two.listClockData);
}

TEST_F(RunTime, ABrokenRecordIsNamedToThePlayerAndTheLevelDoesNotStart) {
    // The second record opens an array that it never closes, while the first is intact.
    writeFile(resourcePath(), LevelFile::writeRecord(levelOf(1, {{0, 0}, {1, 1}})) +
                                  ";\n{\"levelNumber\":2,\"getStarTime\":[;\n");
    engine::Runtime runtime;
    runtime.setResources(std::make_unique<engine::Resources>(root.resources()));
    RunTimeTable::install(runtime, std::make_shared<RunTimeTable>(runtime.resources()));
    levels_test::LogCapture log;
    startQuest(runtime, 2);
    EXPECT_TRUE(runtime.scene().findAll<ClockController>().empty());
    ASSERT_EQ(log.count("GAME: Level 2 cannot be played: its record is broken: record 2 at byte "),
              1u);
    const std::string& notice = Brenvik::PlayerNotice::of(runtime).text();
    // Searching back from position 0 can match only at the start, so this is a prefix check that
    // leaves the byte offset open.
    EXPECT_EQ(notice.rfind("Level 2 cannot be played: its record is broken: record 2 at byte ", 0),
              0u)
        << notice;
    // Level 1 stands before the broken record and is still found.
    EXPECT_TRUE(RunTimeTable::of(runtime).level(1));
}
