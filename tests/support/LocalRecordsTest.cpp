// The local stand-ins for online services: the leaderboard and achievements across restarts,
// and the screenshot of the end panel in the player's pictures folder.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Png.h"
#include "engine/ui/Button.h"
#include "screens/GameplayUI.h"
#include "support/AchievementUnlocker.h"
#include "support/PlayerNotice.h"
#include "support/ScoreManager.h"
#include "support/ScoreReporter.h"
#include "support/ScreenshotSharer.h"
#include "tests/testkit/EventFields.h"
#include "tests/testkit/GameRun.h"
#include "tests/testkit/TestSupport.h"

namespace {

using Brenvik::AchievementUnlocker;
using Brenvik::ScoreReporter;
using Entry = ScoreReporter::Entry;

/// One run of the app on a store file that outlives it.
struct AppRun {
    /// `store` "" keeps the store in memory.
    explicit AppRun(const std::string& store) {
        Brenvik::ScoreManager::resetStatics();
        rt.setPrefs(store.empty() ? engine::Prefs::openInMemory() : engine::Prefs::open(store));
        engine::Object& o = rt.scene().create("Records");
        scores = &rt.scene().create("ScoreManager").add<Brenvik::ScoreManager>();
        reporter = &o.add<ScoreReporter>();
        unlocker = &o.add<AchievementUnlocker>();
        unlocker->achievements = {{"Ten", 10}, {"Twenty", 20}, {"Thirty", 30}};
        rt.step(1.0f / 60);
    }
    ~AppRun() { rt.scene().destroyImmediate(scores->object()); }
    engine::Runtime rt;
    Brenvik::ScoreManager* scores = nullptr;
    ScoreReporter* reporter = nullptr;
    AchievementUnlocker* unlocker = nullptr;
};

std::vector<int> scoresOf(const std::vector<Entry>& entries) {
    std::vector<int> out;
    for (const Entry& e : entries) out.push_back(e.score);
    return out;
}

TEST(LocalRecords, LeaderboardKeepsTheTenBestGamesAcrossRestarts) {
    test_support::TempDir dir;
    const std::string store = dir / "prefs.sqlite";
    {
        AppRun run(store);
        const int scores[] = {5, 40, 12, 40, 7, 3, 18, 25, 1, 9, 30, 2};
        int64_t game = 100;
        for (int s : scores) run.reporter->ReportScore(s, game++);
        // A retry of the last shot continues game 105: a higher score revises its entry only.
        run.reporter->ReportScore(2, 105);
        run.reporter->ReportScore(22, 105);
        auto entries = run.reporter->Leaderboard();
        EXPECT_EQ(scoresOf(entries), (std::vector<int>{40, 40, 30, 25, 22, 18, 12, 9, 7, 5}));
        EXPECT_EQ(entries[0].game, 101);  // of equal scores the earlier game leads
        EXPECT_EQ(entries[1].game, 103);
        for (const Entry& e : entries) EXPECT_EQ(e.date.size(), 10u) << e.date;
    }
    {
        AppRun again(store);
        auto entries = again.reporter->Leaderboard();
        EXPECT_EQ(scoresOf(entries), (std::vector<int>{40, 40, 30, 25, 22, 18, 12, 9, 7, 5}));
        again.reporter->disable = true;
        again.reporter->ReportScore(99, 1);
        EXPECT_EQ(again.reporter->Leaderboard(), entries);
    }
}

TEST(LocalRecords, DamagedLeaderboardEntriesAreLeftOutWithALogLine) {
    AppRun run("");
    run.rt.prefs().setString(
        "BRENVIK_LEADERBOARD_Score",
        "12,2026-01-02,7;twelve,2026-01-02,8;9,yesterday,9;5,2026-01-03,10;tail");
    test_support::LogCapture log;
    EXPECT_EQ(scoresOf(run.reporter->Leaderboard()), (std::vector<int>{12, 5}));
    EXPECT_EQ(log.count("LEADERBOARD: 'BRENVIK_LEADERBOARD_Score': entry 'twelve,2026-01-02,8'"),
              1u);
    EXPECT_EQ(log.count("entry '9,yesterday,9' is not score,date,game"), 1u);
    // A report keeps the damaged pieces (nothing of the player's is lost) after the entries.
    run.reporter->ReportScore(7, 11);
    EXPECT_EQ(run.rt.prefs().getString("BRENVIK_LEADERBOARD_Score"),
              "12,2026-01-02,7;7," + run.reporter->Leaderboard()[1].date +
                  ",11;5,2026-01-03,10;twelve,2026-01-02,8;9,yesterday,9;");
}

TEST(LocalRecords, AchievementsUnlockWithTheScoreAndStayUnlocked) {
    test_support::TempDir dir;
    const std::string store = dir / "prefs.sqlite";
    {
        AppRun run(store);
        for (int i = 0; i < 10; ++i) run.scores->AddScore(1);
        // The player is told, for a few seconds, on whatever screen shows the notice.
        const Brenvik::PlayerNotice& notice = Brenvik::PlayerNotice::of(run.rt);
        EXPECT_EQ(notice.current(run.rt.time().realTimeSinceStart()),
                  "Achievement reached: Ten (10 points)");
        for (int i = 0; i < 9; ++i) run.scores->AddScore(1);
        for (int f = 0; f < 60 * Brenvik::PlayerNotice::kTellSeconds; ++f) run.rt.step(1.0f / 60);
        EXPECT_EQ(notice.current(run.rt.time().realTimeSinceStart()), "");
        EXPECT_TRUE(AchievementUnlocker::IsUnlocked(run.rt.prefs(), "Ten"));
        EXPECT_FALSE(AchievementUnlocker::IsUnlocked(run.rt.prefs(), "Twenty"));
        run.unlocker->object().setActive(false);  // no longer listening
        run.scores->AddScore(5);
        EXPECT_FALSE(AchievementUnlocker::IsUnlocked(run.rt.prefs(), "Twenty"));
    }
    {
        // The stored best score (24) unlocks what it reached at the start of the next run.
        AppRun again(store);
        EXPECT_TRUE(AchievementUnlocker::IsUnlocked(again.rt.prefs(), "Ten"));
        EXPECT_TRUE(AchievementUnlocker::IsUnlocked(again.rt.prefs(), "Twenty"));
        EXPECT_FALSE(AchievementUnlocker::IsUnlocked(again.rt.prefs(), "Thirty"));
    }
}

// A played endless game: its score reaches the leaderboard at game over, once, and the share
// button keeps a captioned picture of the end panel without replacing an earlier one.
TEST(LocalRecords, EndlessGameOverReportsTheScoreAndSharesAPicture) {
    test_support::TempDir pictures;
    test_support::EnvGuard folder("XDG_PICTURES_DIR", pictures.path());
    GameRun run(11);
    run.load("GameScene", [](GameManager& g) { g.fillGridClockFrequency = 0.0f; });
    run.step();
    for (int shot = 0; shot < 3; ++shot) {
        ASSERT_TRUE(run.shootWhenAimed());
        run.resolveShot();
    }
    for (int attempt = 0; attempt < 30 && !run.gm().gameOver; ++attempt) {
        if (!run.shootWhenAimed(true, 450)) {
            ASSERT_TRUE(run.shootWhenAimed());
        }
        run.resolveShot();
    }
    ASSERT_TRUE(run.gm().gameOver);
    run.stepSeconds(1.0f);
    const int score = Brenvik::ScoreManager::Instance()->Score();
    auto entries = ScoreReporter::read(run.rt.prefs(), "Score");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].score, score);

    engine::Button& share = *run.ui().btnShare;
    ASSERT_TRUE(share.object().activeInHierarchy());
    ASSERT_TRUE(run.press(share));
    ASSERT_TRUE(run.press(share));
    const std::string folderPath = pictures.path() + "/tickshot";
    ASSERT_TRUE(std::filesystem::exists(folderPath + "/screenshot.png"));
    ASSERT_TRUE(std::filesystem::exists(folderPath + "/screenshot-2.png"));
    const std::string bytes = test_support::readFile(folderPath + "/screenshot.png");
    const std::vector<uint8_t> png(bytes.begin(), bytes.end());
    engine::Bitmap picture;
    ASSERT_TRUE(engine::Png::decode(png, picture));
    EXPECT_EQ(picture.width, Brenvik::ScreenshotSharer::kWidth);
    EXPECT_EQ(engine::Png::caption(png),
              "Awesome! I've just scored " + std::to_string(score) + " in tickshot! #tickshot");
    EXPECT_EQ(run.eventsOf("screenshot").size(), 2u);
    // Each picture is told where it went.
    auto notices = run.eventsOf("notice");
    ASSERT_GE(notices.size(), 2u);
    EXPECT_EQ(textOf(notices.back(), "text"),
              "Picture saved in " + folderPath + "/screenshot-2.png");

    // A pictures folder that cannot be made is told too, and nothing is saved.
    test_support::writeFile(pictures.path() + "/file", "");
    test_support::EnvGuard blocked("XDG_PICTURES_DIR", pictures.path() + "/file");
    ASSERT_TRUE(run.press(share));
    EXPECT_EQ(run.eventsOf("screenshot").size(), 2u);
    const std::string told = textOf(run.eventsOf("notice").back(), "text");
    EXPECT_EQ(told.rfind("The picture was not saved: ", 0), 0u) << told;
}

// Games sharing at the same moment into one pictures folder each take a name of their own:
// ten shares leave ten pictures, none written over another.
TEST(LocalRecords, ConcurrentSharesNeverTakeOneName) {
    test_support::TempDir folder;
    constexpr int kGames = 10;
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    std::vector<pid_t> games;
    for (int game = 0; game < kGames; ++game) {
        const pid_t pid = fork();
        if (pid == 0) {
            close(gate[1]);
            char go;
            (void)!read(gate[0], &go, 1);  // all start together once the gate closes
            Brenvik::ScreenshotSharer sharer;
            const std::string path = sharer.claimPath(folder.path());
            if (path.empty()) _exit(1);
            test_support::writeFile(path, "game " + std::to_string(game));
            _exit(0);
        }
        games.push_back(pid);
    }
    close(gate[0]);
    close(gate[1]);
    for (pid_t pid : games) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::set<std::string> contents;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        contents.insert(test_support::readFile(entry.path().string()));
    EXPECT_EQ(contents.size(), static_cast<size_t>(kGames));
    EXPECT_TRUE(std::filesystem::exists(folder / "screenshot.png"));
    EXPECT_TRUE(
        std::filesystem::exists(folder / ("screenshot-" + std::to_string(kGames) + ".png")));
}

}  // namespace
