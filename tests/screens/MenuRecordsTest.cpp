// The menu's leaderboard and achievements panels and the settings panel's link buttons.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/platform/UrlOpener.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "screens/LeaderboardPanel.h"
#include "support/AppInfo.h"
#include "tests/testkit/MenuRun.h"

namespace {

// Rows count from 1. A missing panel or row gives a marker text instead of a crash, so the failed
// comparison prints which one was absent.
std::string rowText(MenuRun& run, const std::string& panel, int row) {
    engine::Object* p = run.rt.scene().findObject(panel, true);
    if (!p) return "<no panel>";
    engine::Object* r = p->findChild("row" + std::to_string(row));
    return r ? r->get<engine::Text>()->text : "<no row>";
}

// False for a missing object as well as a hidden one; the EXPECT_TRUE checks on the same name are
// what prove that it exists.
bool shown(MenuRun& run, const std::string& name) {
    engine::Object* o = run.rt.scene().findObject(name, true);
    return o && o->activeInHierarchy();
}

TEST(MenuRecords, LeaderboardButtonShowsTheBestScoresAndBackClosesIt) {
    MenuRun run(3);
    // Entries end with a semicolon and hold comma-separated fields. A row shows its rank and the
    // first two fields, so the first entry gives rank 1 and score 40, and its third field is not
    // displayed.
    run.rt.prefs().setString("BRENVIK_LEADERBOARD_Score", "40,2026-01-02,1;12,2026-01-03,2;");
    run.start();
    EXPECT_FALSE(shown(run, "leaderboardUI"));
    ASSERT_TRUE(run.press(run.button("btnLeaderboard")));
    EXPECT_TRUE(shown(run, "leaderboardUI"));
    EXPECT_EQ(rowText(run, "leaderboardUI", 1), "1.  40   2026-01-02");
    EXPECT_EQ(rowText(run, "leaderboardUI", 2), "2.  12   2026-01-03");
    // The unused row exists with empty text; a row that was not there would read "<no row>".
    EXPECT_EQ(rowText(run, "leaderboardUI", 3), "");
    run.pressKey(engine::Key::Escape);
    EXPECT_FALSE(shown(run, "leaderboardUI"));

    // Shown again, it reads the store again.
    run.rt.prefs().deleteKey("BRENVIK_LEADERBOARD_Score");
    ASSERT_TRUE(run.press(run.button("btnLeaderboard")));
    EXPECT_EQ(rowText(run, "leaderboardUI", 1), LeaderboardPanel::EMPTY_TEXT);
    ASSERT_TRUE(run.press(run.button("btnExitLeaderboard")));
    EXPECT_FALSE(shown(run, "leaderboardUI"));
}

TEST(MenuRecords, AchievementsButtonShowsEachLockedOrUnlocked) {
    MenuRun run(3);
    // The key is a prefix followed by the achievement's name, and 1 marks it unlocked, so only row
    // 2 may change.
    run.rt.prefs().setInt("BRENVIK_ACHIEVEMENT_On a Roll", 1);
    run.start();
    ASSERT_TRUE(run.press(run.button("btnAchievement")));
    EXPECT_TRUE(shown(run, "achievementUI"));
    EXPECT_EQ(rowText(run, "achievementUI", 1), "Warming Up (10 points): locked");
    EXPECT_EQ(rowText(run, "achievementUI", 2), "On a Roll (25 points): unlocked");
    EXPECT_EQ(rowText(run, "achievementUI", 4), "Clockmaster (100 points): locked");
    run.pressKey(engine::Key::Escape);
    EXPECT_FALSE(shown(run, "achievementUI"));
}

TEST(MenuRecords, SettingsShowALinkButtonOnlyWhereTheBuildSetsItAndTheDesktopOpensIt) {
    const std::vector<std::string> links = {"btnFacebook", "btnTwitter", "btnContact", "btnRate",
                                            "btnMoreGames"};
    {
        // With no ids set, every link button must stay hidden. The block ends this run before the
        // next one is created.
        MenuRun run(3);
        run.start();
        ASSERT_TRUE(run.press(run.button("btnSetting")));
        for (const std::string& name : links) EXPECT_FALSE(shown(run, name)) << name;
    }
    // Declared outside the block because the launcher captures it by reference and the checks read
    // it after the run is gone.
    std::vector<std::vector<std::string>> opened;
    {
        MenuRun run(3);
        // Records the command instead of starting it, so the test opens no browser; returning true
        // reports a successful launch.
        run.rt.service<engine::UrlOpener>().setLauncher([&](const std::vector<std::string>& argv) {
            opened.push_back(argv);
            return true;
        });
        // The ids are filled in after load, which creates the AppInfo instance, and before the
        // first step.
        run.load();
        ASSERT_TRUE(AppInfo::Instance());
        AppInfo::Instance()->FACEBOOK_ID = "tickshot.page";
        AppInfo::Instance()->SUPPORT_EMAIL = "help@example.org";
        AppInfo::Instance()->BUNDLE_ID = "org.example.tickshot";  // no store on a desktop
        run.step();
        ASSERT_TRUE(run.press(run.button("btnSetting")));
        // Matches links by position: the page id shows the first button and the support address
        // the third. The bundle id alone shows neither btnRate nor btnMoreGames.
        const std::vector<bool> expected = {true, false, true, false, false};
        for (size_t i = 0; i < links.size(); ++i)
            EXPECT_EQ(shown(run, links[i]), expected[i]) << links[i];
        ASSERT_TRUE(run.press(run.button("btnFacebook")));
    }
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0],
              (std::vector<std::string>{"xdg-open", "https://www.facebook.com/tickshot.page"}));
}

}  // namespace
