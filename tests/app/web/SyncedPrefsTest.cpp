// The browser's store across tabs: each tab works on its own copy of the file; a tab that finds a
// newer copy stored by another one takes it with its own writes put over it, so no tab's
// progress is lost, whichever tab writes back last.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/testkit/TestSupport.h"
#include "web/SyncedPrefs.h"

namespace {

using test_support::TempDir;

/// Two tabs' copies of one stored file: `a` and `b` start from the same stored copy.
struct Tabs {
    TempDir dir;
    std::string stored = dir / "stored.sqlite";
    std::unique_ptr<SyncedPrefs> a, b;
    int persisted = 0;

    explicit Tabs(const std::function<void(engine::Prefs&)>& before) {
        {
            auto first = engine::Prefs::open(stored);
            before(*first);
        }
        std::filesystem::create_directories(dir / "a");
        std::filesystem::create_directories(dir / "b");
        std::filesystem::copy_file(stored, dir / "a/prefs.sqlite");
        std::filesystem::copy_file(stored, dir / "b/prefs.sqlite");
        a = std::make_unique<SyncedPrefs>(dir / "a/prefs.sqlite", [this] { ++persisted; });
        b = std::make_unique<SyncedPrefs>(dir / "b/prefs.sqlite", [this] { ++persisted; });
    }

    /// `from` writes its copy back: it becomes the stored one.
    void writeBack(SyncedPrefs& from) {
        from.flush();  // the file alone holds every write (the browser keeps no WAL beside it)
        from.snapshot();
        std::filesystem::copy_file(from.path(), stored,
                                   std::filesystem::copy_options::overwrite_existing);
        from.written();
    }
    /// `into` finds the stored copy newer than its own and takes it.
    void take(SyncedPrefs& into) {
        std::string newer = std::filesystem::path(into.path()).parent_path() / "stored.sqlite";
        std::filesystem::copy_file(stored, newer,
                                   std::filesystem::copy_options::overwrite_existing);
        into.adopt(newer);
    }
};

TEST(SyncedPrefs, ATabTakesANewerCopyWithItsOwnWritesMergedByTheProgressRules) {
    struct Case {
        const char* what;
        std::function<void(engine::Prefs&)> before, inA, inB;
        std::function<void(const engine::Prefs&)> expect;
    };
    auto none = [](engine::Prefs&) {};
    const Case cases[] = {
        {"a tab that wrote nothing takes the newer copy as it is", none,
         [](engine::Prefs& p) {
             p.setString("LevelSolved", "1;");
             p.setInt("MaxLevelSolved", 1);
         },
         none,
         [](const engine::Prefs& p) {
             EXPECT_EQ(p.getString("LevelSolved"), "1;");
             EXPECT_EQ(p.getInt("MaxLevelSolved"), 1);
         }},
        {"solved levels and stars of both tabs stay",
         [](engine::Prefs& p) { p.setString("LevelSolved", "1;"); },
         [](engine::Prefs& p) {
             p.setString("LevelSolved", "1;2;");
             p.setString("LevelHasStar", "2;");
         },
         [](engine::Prefs& p) {
             p.setString("LevelSolved", "1;3;x;");
             p.setString("LevelHasStar", "3;");
         },
         [](const engine::Prefs& p) {
             EXPECT_EQ(p.getString("LevelSolved"), "1;2;3;x;");
             EXPECT_EQ(p.getString("LevelHasStar"), "2;3;");
         }},
        {"the highest level and the best score only rise",
         [](engine::Prefs& p) { p.setInt("HIGHSCORE", 5); },
         [](engine::Prefs& p) {
             p.setInt("HIGHSCORE", 40);
             p.setInt("MaxLevelSolved", 2);
         },
         [](engine::Prefs& p) {
             p.setInt("HIGHSCORE", 12);
             p.setInt("MaxLevelSolved", 7);
         },
         [](const engine::Prefs& p) {
             EXPECT_EQ(p.getInt("HIGHSCORE"), 40);
             EXPECT_EQ(p.getInt("MaxLevelSolved"), 7);
         }},
        {"coins earned or spent in each tab add up",
         [](engine::Prefs& p) { p.setInt("BRENVIK_COINS", 10); },
         [](engine::Prefs& p) { p.setInt("BRENVIK_COINS", 12); },
         [](engine::Prefs& p) { p.setInt("BRENVIK_COINS", 9); },
         [](const engine::Prefs& p) { EXPECT_EQ(p.getInt("BRENVIK_COINS"), 11); }},
        {"any other key takes the value of the tab that writes last; keys it left alone stay",
         [](engine::Prefs& p) {
             p.setInt("MutePreference", 0);
             p.setFloat("volume", 0.5f);
         },
         [](engine::Prefs& p) {
             p.setInt("MutePreference", 1);
             p.setFloat("volume", 0.25f);
             p.setString("GAME | Menu: seen", "a");
         },
         [](engine::Prefs& p) {
             p.setInt("MutePreference", 0);
             p.deleteKey("GAME | Menu: seen");
         },
         [](const engine::Prefs& p) {
             EXPECT_EQ(p.getInt("MutePreference"), 0);
             EXPECT_EQ(p.getFloat("volume"), 0.25f);
             EXPECT_FALSE(p.hasKey("GAME | Menu: seen"));
         }},
        {"progress reset in the tab that writes last stays reset but for what it won since",
         [](engine::Prefs& p) {
             p.setString("LevelSolved", "1;");
             p.setInt("BRENVIK_COINS", 3);
         },
         [](engine::Prefs& p) {
             p.setString("LevelSolved", "1;2;");
             p.setInt("BRENVIK_COINS", 4);
         },
         [](engine::Prefs& p) {
             p.deleteAll();
             p.setString("LevelSolved", "1;");
             p.setInt("BRENVIK_COINS", 1);
         },
         [](const engine::Prefs& p) {
             EXPECT_EQ(p.getString("LevelSolved"), "1;");
             EXPECT_EQ(p.getInt("BRENVIK_COINS"), 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tabs tabs(c.before);
        c.inA(*tabs.a);
        c.inB(*tabs.b);
        tabs.writeBack(*tabs.a);
        tabs.take(*tabs.b);
        tabs.writeBack(*tabs.b);
        c.expect(*tabs.b);
        c.expect(*engine::Prefs::open(tabs.stored));
    }
}

TEST(SyncedPrefs, WritesAlreadyStoredAreNotCountedTwiceAndLaterOnesStayTheTabsOwn) {
    Tabs tabs([](engine::Prefs& p) { p.setInt("BRENVIK_COINS", 10); });
    // b earns 2 and stores them; then earns 1 more while the copy goes, unsent.
    tabs.b->setInt("BRENVIK_COINS", 12);
    tabs.b->flush();
    tabs.b->snapshot();
    std::filesystem::copy_file(tabs.b->path(), tabs.stored,
                               std::filesystem::copy_options::overwrite_existing);
    tabs.b->setString("LevelSolved", "4;");
    tabs.b->setInt("BRENVIK_COINS", 13);
    tabs.b->written();
    // a takes b's stored copy, earns 5 and stores.
    tabs.take(*tabs.a);
    tabs.a->setInt("BRENVIK_COINS", tabs.a->getInt("BRENVIK_COINS") + 5);
    tabs.writeBack(*tabs.a);
    EXPECT_EQ(engine::Prefs::open(tabs.stored)->getInt("BRENVIK_COINS"), 17);
    // b takes that: its one unsent coin and level go on top, its stored two are not added again.
    tabs.take(*tabs.b);
    EXPECT_EQ(tabs.b->getInt("BRENVIK_COINS"), 18);
    EXPECT_EQ(tabs.b->getString("LevelSolved"), "4;");
    // A second newer copy before b's merged one is stored: still counted once.
    tabs.take(*tabs.b);
    EXPECT_EQ(tabs.b->getInt("BRENVIK_COINS"), 18);
}

TEST(SyncedPrefs, ABrokenNewerCopyIsRefusedAndTheTabKeepsItsOwn) {
    Tabs tabs([](engine::Prefs&) {});
    tabs.b->setString("LevelSolved", "1;");
    std::string newer = tabs.dir / "b/stored.sqlite";
    test_support::writeFile(newer, "no store in here");
    EXPECT_THROW(tabs.b->adopt(newer), engine::PrefsError);
    EXPECT_EQ(tabs.b->getString("LevelSolved"), "1;");
    tabs.b->setInt("MaxLevelSolved", 1);
    EXPECT_EQ(tabs.b->getInt("MaxLevelSolved"), 1);
}

TEST(SyncedPrefs, PersistsAfterEveryCommittedWriteAndOnceForATransaction) {
    Tabs tabs([](engine::Prefs&) {});
    tabs.a->setInt("k", 1);
    tabs.a->setString("s", "v");
    tabs.a->deleteKey("k");
    EXPECT_EQ(tabs.persisted, 3);
    tabs.a->transaction([&] {
        tabs.a->setInt("x", 1);
        tabs.a->setInt("y", 2);
    });
    EXPECT_EQ(tabs.persisted, 4);
}

}  // namespace
