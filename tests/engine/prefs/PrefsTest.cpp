#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <set>
#include <stdexcept>
#include <vector>

#include "engine/platform/AppIdentity.h"
#include "engine/platform/Log.h"
#include "engine/prefs/CachedPref.h"
#include "engine/prefs/GuardedPrefs.h"
#include "engine/prefs/Prefs.h"
#include "tests/testkit/ForwardingPrefs.h"
#include "tests/testkit/ServicesTestSupport.h"
#include "tests/testkit/TestSupport.h"

namespace {

using engine::Prefs;
using engine::PrefsError;
using services_test::EnvGuard;
using services_test::fileBytes;
using services_test::namesIn;
using services_test::putFile;
using services_test::TempDir;

/// Runs a check on a store in memory and on a store file, which must behave the same.
void forEachStore(const std::function<void(Prefs&)>& check) {
    {
        SCOPED_TRACE("in memory");
        // The temporary owner lives until the end of the statement, so the store stays open for
        // the whole check and is closed right after it.
        check(*Prefs::openInMemory());
    }
    {
        SCOPED_TRACE("file");
        // Declared before the store is opened, so the folder is still there when the store closes.
        TempDir dir;
        check(*Prefs::open(Prefs::pathIn(dir.path())));
    }
}

TEST(Prefs, ValuesComeBackExactly) {
    const int ints[] = {
        0, 1, -1, 42, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
    const float floats[] = {0.5f,
                            -0.0f,
                            0.1f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    // The length 10 is needed for the text with a zero byte inside; without it the string would
    // end after "nul".
    const std::string strings[] = {"",
                                   "plain",
                                   std::string("nul\0inside", 10),
                                   "\xc3\xbcnic\xc3\xb6"
                                   "de \xe2\x9c\x93",
                                   "'; DROP TABLE prefs; --",
                                   std::string(100000, 'x')};
    forEachStore([&](Prefs& prefs) {
        for (int value : ints) {
            prefs.setInt("int", value);
            // The default 7 is none of the values tested, so a lost value cannot pass for a stored
            // one.
            EXPECT_EQ(prefs.getInt("int", 7), value);
        }
        for (float value : floats) {
            prefs.setFloat("float", value);
            float back = prefs.getFloat("float", 7.0f);
            // NaN is not equal even to itself, so it needs its own check.
            if (std::isnan(value)) {
                EXPECT_TRUE(std::isnan(back));
            } else {
                EXPECT_EQ(back, value);
                // -0.0 equals 0.0 in a comparison; the sign bit is what shows that the minus was
                // kept.
                EXPECT_EQ(std::signbit(back), std::signbit(value)) << value;
            }
        }
        for (const std::string& value : strings) {
            prefs.setString("string", value);
            // A stored empty string must come back empty and not as the default, which is how it
            // differs from an absent key.
            EXPECT_EQ(prefs.getString("string", "default"), value);
        }
    });
}

TEST(Prefs, AbsentKeysGiveTheDefaultAndDeleteRemoves) {
    forEachStore([](Prefs& prefs) {
        EXPECT_FALSE(prefs.hasKey("missing"));
        EXPECT_EQ(prefs.getInt("missing", -5), -5);
        EXPECT_EQ(prefs.getFloat("missing", 2.5f), 2.5f);
        EXPECT_EQ(prefs.getString("missing", "none"), "none");
        EXPECT_NO_THROW(prefs.deleteKey("missing"));

        prefs.setInt("a", 1);
        prefs.setString("b", "two");
        prefs.setFloat("c", 3.0f);
        EXPECT_TRUE(prefs.hasKey("a"));
        prefs.deleteKey("a");
        EXPECT_FALSE(prefs.hasKey("a"));
        EXPECT_EQ(prefs.getInt("a", -1), -1);
        EXPECT_TRUE(prefs.hasKey("b"));

        prefs.deleteAll();
        EXPECT_FALSE(prefs.hasKey("b"));
        EXPECT_FALSE(prefs.hasKey("c"));
        // Deleting everything leaves a store that can be written again.
        prefs.setInt("a", 9);
        EXPECT_EQ(prefs.getInt("a"), 9);
    });
}

TEST(Prefs, KeyHoldsOneKindAndOtherKindsReadAsDefault) {
    struct Case {
        const char* stored;
        std::function<void(Prefs&)> set;
    };
    const Case cases[] = {
        {"int", [](Prefs& p) { p.setInt("k", 5); }},
        {"float", [](Prefs& p) { p.setFloat("k", 5.0f); }},
        {"string", [](Prefs& p) { p.setString("k", "5"); }},
    };
    forEachStore([&](Prefs& prefs) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.stored);
            // Set another kind first: the last set decides the kind.
            prefs.setString("k", "old");
            prefs.setInt("k", 1);
            c.set(prefs);
            std::string kind = c.stored;
            EXPECT_TRUE(prefs.hasKey("k"));
            // Nothing is converted between kinds: after setString("k", "5") the key exists, yet
            // getInt gives -1 and not 5.
            EXPECT_EQ(prefs.getInt("k", -1), kind == "int" ? 5 : -1);
            EXPECT_EQ(prefs.getFloat("k", -1.0f), kind == "float" ? 5.0f : -1.0f);
            EXPECT_EQ(prefs.getString("k", "def"), kind == "string" ? "5" : "def");
        }
    });
}

TEST(Prefs, ATransactionLandsWholeOrNotAtAllAndDoesNotNest) {
    forEachStore([](Prefs& prefs) {
        prefs.setInt("kept", 1);
        prefs.transaction([&prefs] {
            prefs.setInt("a", 2);
            prefs.deleteKey("kept");
        });
        EXPECT_EQ(prefs.getInt("a"), 2);
        EXPECT_FALSE(prefs.hasKey("kept"));

        // The body's own exception comes out unchanged. Both steps before it are undone, so b is
        // absent and the a that deleteAll removed is back.
        EXPECT_THROW(prefs.transaction([&prefs] {
            prefs.setString("b", "x");
            prefs.deleteAll();
            throw std::runtime_error("undo");
        }),
                     std::runtime_error);
        EXPECT_EQ(prefs.getInt("a"), 2);
        EXPECT_FALSE(prefs.hasKey("b"));

        // A transaction begun inside another is refused, and the outer one lands nothing.
        EXPECT_THROW(prefs.transaction([&prefs] {
            // The error of the inner call passes through the outer body, and that is what undoes
            // this write.
            prefs.setInt("outer", 1);
            prefs.transaction([&prefs] { prefs.setInt("inner", 1); });
        }),
                     PrefsError);
        EXPECT_FALSE(prefs.hasKey("outer"));
        EXPECT_FALSE(prefs.hasKey("inner"));
        // The refusal must leave no transaction half open, or this one could not begin.
        prefs.transaction([&prefs] { prefs.setInt("after", 3); });
        EXPECT_EQ(prefs.getInt("after"), 3);
    });
}

TEST(Prefs, FileKeepsValuesAcrossReopenAndCreatesItsFolder) {
    TempDir dir;
    // Neither folder exists yet; opening the store has to make both.
    std::string path = Prefs::pathIn(dir / "nested/data");
    {
        auto prefs = Prefs::open(path);
        EXPECT_EQ(prefs->path(), path);
        prefs->setInt("level", 12);
        prefs->setFloat("volume", 0.75f);
        prefs->setString("name", "player one");
        prefs->setInt("gone", 1);
        // The deletion must reach the file as well, so the key may not come back after reopening.
        prefs->deleteKey("gone");
    }
    auto prefs = Prefs::open(path);
    EXPECT_EQ(prefs->getInt("level"), 12);
    EXPECT_EQ(prefs->getFloat("volume"), 0.75f);
    EXPECT_EQ(prefs->getString("name"), "player one");
    EXPECT_FALSE(prefs->hasKey("gone"));
    EXPECT_EQ(Prefs::openInMemory()->path(), "");
}

TEST(Prefs, InMemoryStoresAreSeparate) {
    auto a = Prefs::openInMemory();
    auto b = Prefs::openInMemory();
    a->setInt("k", 1);
    EXPECT_FALSE(b->hasKey("k"));
}

// A reader that keeps a value trusts it while the revision stands: every kind of write moves it,
// also one made past a wrapper, and reads leave it alone.
TEST(Prefs, EveryWriteMovesTheRevisionAndReadsDoNot) {
    struct Case {
        const char* what;
        std::function<void(Prefs&)> op;
        bool moves;
    };
    // The cases run in this order on one store, so deleteKey meets the key that setString wrote.
    // Writing an equal value counts as a write too.
    const Case cases[] = {
        {"setInt", [](Prefs& p) { p.setInt("k", 1); }, true},
        {"setInt of the same value", [](Prefs& p) { p.setInt("k", 1); }, true},
        {"setFloat", [](Prefs& p) { p.setFloat("f", 0.5f); }, true},
        {"setString", [](Prefs& p) { p.setString("s", "x"); }, true},
        {"deleteKey", [](Prefs& p) { p.deleteKey("s"); }, true},
        {"transaction", [](Prefs& p) { p.transaction([&p] { p.setInt("t", 2); }); }, true},
        {"transaction undone",
         [](Prefs& p) {
             // An undone transaction moves the revision as well: a value read inside it and kept
             // would be wrong after the undo.
             EXPECT_THROW(p.transaction([&p] {
                 p.setInt("t", 3);
                 throw std::runtime_error("undo");
             }),
                          std::runtime_error);
         },
         true},
        {"deleteAll", [](Prefs& p) { p.deleteAll(); }, true},
        {"reads",
         [](Prefs& p) {
             p.getInt("k");
             p.getFloat("f");
             p.getString("s");
             p.hasKey("k");
             p.keys();
         },
         false},
        {"flush", [](Prefs& p) { p.flush(); }, false},
    };
    forEachStore([&](Prefs& store) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const uint64_t before = store.revision();
            c.op(store);
            // Compares for a difference only, so the size and direction of the change are left
            // open.
            EXPECT_EQ(store.revision() != before, c.moves);
        }
    });

    engine::GuardedPrefs guarded(Prefs::openInMemory(), nullptr);
    const uint64_t before = guarded.revision();
    // Writes to the store behind the guard. The guard must show this too, or a reader going
    // through it would keep an old value.
    guarded.inner().setInt("k", 1);
    EXPECT_NE(guarded.revision(), before);
    EXPECT_EQ(guarded.revision(), guarded.inner().revision());
    // A fresh store never shows a revision another store has shown.
    EXPECT_NE(Prefs::openInMemory()->revision(), guarded.revision());
}

// A read that failed gave the game its default; a reader keeping that value must not keep it
// once the store answers again.
TEST(Prefs, AReadThatFailedBehindTheGuardIsReadAgain) {
    // Passes calls on to the base class, except that getInt throws while failing is set, as a
    // locked database would make it.
    struct FlakyPrefs : prefs_test::ForwardingPrefs {
        int getInt(const std::string& k, int d) const override {
            if (failing) throw PrefsError("database is locked");
            return ForwardingPrefs::getInt(k, d);
        }
        bool failing = false;
    };
    auto flaky = std::make_unique<FlakyPrefs>();
    // Taken before the pointer is moved into the guard. The object itself stays where it is, so
    // the reference holds while the guard lives.
    FlakyPrefs& store = *flaky;
    store.setInt("Muted", 1);
    engine::GuardedPrefs guarded(std::move(flaky), nullptr);
    const engine::CachedPref muted("Muted", 0);
    // Fills the cache with 1 at the current revision; the steps below test when that value is
    // dropped.
    EXPECT_EQ(muted.get(guarded), 1);
    store.failing = true;
    const uint64_t before = guarded.revision();
    EXPECT_EQ(guarded.getInt("Muted", 0), 0);
    // Nothing was written, but the failed read moves the revision, which makes the cached 1 count
    // as out of date.
    EXPECT_NE(guarded.revision(), before);
    EXPECT_EQ(muted.get(guarded), 0);
    store.failing = false;
    // The read before this one failed and gave 0. Had it left the revision alone, the cache would
    // still answer 0 here.
    EXPECT_EQ(muted.get(guarded), 1);
    // Later writes move it on as before.
    const uint64_t after = guarded.revision();
    guarded.setInt("Muted", 0);
    EXPECT_NE(guarded.revision(), after);
    EXPECT_EQ(muted.get(guarded), 0);
}

TEST(Prefs, TwoConnectionsSeeEachOthersCommits) {
    TempDir dir;
    std::string path = Prefs::pathIn(dir.path());
    auto a = Prefs::open(path);
    auto b = Prefs::open(path);
    a->setInt("k", 1);
    EXPECT_EQ(b->getInt("k"), 1);
    // Changes the kind as well as the value, so the first connection must see both.
    b->setString("k", "from b");
    EXPECT_EQ(a->getString("k"), "from b");

    // Reads leave no transaction open, so a flush is not held back by the other connection.
    std::vector<std::string> warnings;
    // A flush that was held back would show as a warning in the shared log, so the lines are
    // collected here.
    engine::Log::shared().setSink(
        [&](engine::LogLevel, const std::string& line) { warnings.push_back(line); });
    b->getString("k");
    a->flush();
    // The shared log outlives this test, so the sink that refers to the local list has to go
    // first.
    engine::Log::shared().setSink(nullptr);
    // The text after << is evaluated only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

TEST(Prefs, FlushPutsCommitsIntoTheMainFile) {
    TempDir dir;
    std::string path = Prefs::pathIn(dir.path());
    auto prefs = Prefs::open(path);
    prefs->setInt("score", 314);
    prefs->setString("name", "flushed");
    prefs->flush();

    // A copy of the main file alone (no WAL beside it) must hold what was flushed.
    std::string copy = dir / "copy.sqlite";
    // The store is still open at this point, so it is the flush, and not closing, that brought the
    // values into the main file.
    putFile(copy, fileBytes(path));
    auto reopened = Prefs::open(copy);
    EXPECT_EQ(reopened->getInt("score"), 314);
    EXPECT_EQ(reopened->getString("name"), "flushed");
}

/// A store file with enough keys to span several pages, closed so its WAL is folded in.
std::string makeStoreBytes(const TempDir& dir) {
    std::string path = dir / "source.sqlite";
    {
        // The store must be closed before the bytes are read, or part of the keys could still be
        // in the WAL.
        auto prefs = Prefs::open(path);
        for (int i = 0; i < 400; ++i) prefs->setString("key" + std::to_string(i), "value");
    }
    return fileBytes(path);
}

/// The bytes of a database made by `sql` in the rollback-journal mode, as another program would.
std::string databaseBytes(const TempDir& dir, const std::string& sql) {
    const std::string path = dir / "made.sqlite";
    // Several cases use the same folder; with the old file left in place, a second CREATE TABLE of
    // the same name would fail.
    std::filesystem::remove(path);
    sqlite3* db = nullptr;
    // The function returns a value, so the ASSERT macros, which return nothing, cannot be used in
    // it.
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(db);
    return fileBytes(path);
}

// Works on a copy, so one store can serve several cases. Version 2 is written as the bytes 0, 0,
// 0, 2; 0xffffffff gives four bytes of 0xff, which read as the signed number -1.
std::string withUserVersion(std::string bytes, uint32_t version) {
    // The header keeps user_version big-endian at byte 60.
    for (int i = 0; i < 4; ++i) bytes[60 + i] = static_cast<char>((version >> (24 - 8 * i)) & 0xff);
    return bytes;
}

// The table as the store itself expects it. Together with user_version 1 it makes a file that
// opens, and one extra table is enough to have it refused.
constexpr const char* kOurTable =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL CHECK (kind IN "
    "('int', 'float', 'string')), value ANY) STRICT, WITHOUT ROWID;";

// A refused file keeps every byte: header bytes 18-19 (the journal mode) included.
TEST(Prefs, BadFilesAreReportedAndLeftUntouched) {
    TempDir source;
    const std::string store = makeStoreBytes(source);
    std::mt19937 random(12345);
    std::string noise(8192, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    std::string damaged = store;
    // Page 1 (header and schema) stays; the pages after it become noise.
    ASSERT_GT(damaged.size(), 3 * 4096u);
    damaged.replace(4096, 8192, noise);

    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"random bytes", noise, "not a preference store"},
        {"short text", "volume=0.8\nname=player\n", "not a preference store"},
        {"long text", std::string(3000, 'a') + "\n", "not a preference store"},
        {"damaged pages", damaged, "damaged"},
        {"another program's database", withUserVersion(store, 0), "another program"},
        {"newer schema", withUserVersion(store, 2), "newer version"},
        {"schema -1", withUserVersion(store, 0xffffffffu), "schema version -1"},
        {"our version, other columns",
         databaseBytes(source,
                       "CREATE TABLE prefs (key TEXT PRIMARY KEY, value TEXT);"
                       "PRAGMA user_version = 1;"),
         "prefs table is not ours"},
        {"our version, our table and one more",
         databaseBytes(source, std::string(kOurTable) + "CREATE TABLE scores (n INTEGER);"
                                                        "PRAGMA user_version = 1;"),
         "tables that are not ours"},
        {"our version, only a table of another program",
         databaseBytes(source, "CREATE TABLE scores (n INTEGER); PRAGMA user_version = 1;"),
         "tables that are not ours"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::string path = dir / "prefs.sqlite";
        putFile(path, c.bytes);
        auto before = namesIn(dir.path());
        for (bool readOnly : {false, true}) {
            try {
                readOnly ? Prefs::openReadOnly(path) : Prefs::open(path);
                ADD_FAILURE() << "opened";
            } catch (const PrefsError& e) {
                std::string message = e.what();
                EXPECT_NE(message.find(path), std::string::npos) << message;
                EXPECT_NE(message.find(c.reason), std::string::npos) << message;
            }
        }
        EXPECT_EQ(fileBytes(path), c.bytes);
        EXPECT_EQ(namesIn(dir.path()), before);
    }
}

// A store made by another program in our own schema is ours: it opens and keeps what it held.
TEST(Prefs, AFileInOurSchemaOpens) {
    TempDir dir;
    const std::string path = dir / "prefs.sqlite";
    putFile(path, databaseBytes(dir, std::string(kOurTable) +
                                         "INSERT INTO prefs VALUES ('coins', 'int', 7);"
                                         "PRAGMA user_version = 1;"));
    // The file arrives in the rollback-journal mode, which must not be a reason to refuse it.
    EXPECT_EQ(Prefs::open(path)->getInt("coins"), 7);
}

// On a full disk the store cannot be made: the error says so and no empty file stays behind,
// which a later start would take for a foreign file.
TEST(Prefs, AStoreThatCannotBeCreatedLeavesNoFile) {
    TempDir dir;
    const std::string path = dir / "prefs.sqlite";
    // With a limit of 0 bytes a file can be created but nothing can be written to it, much as on a
    // full disk.
    const test_support::ChildResult result = test_support::runWithFileSizeLimit(0, [&] {
        Prefs::open(path);
        return std::string("opened");
    });
    EXPECT_EQ(result.status, 1) << result.text;
    EXPECT_NE(result.text.find(path + ": cannot create preference store"), std::string::npos)
        << result.text;
    // The folder must be quite empty, so side files of the database may not remain either.
    EXPECT_TRUE(namesIn(dir.path()).empty());
}

// A store that cannot be written (a full disk, where SQLite cannot even make its shared index;
// a read-only file and folder of a user whom permissions bind) is still read: what it holds
// comes back, every write fails with its reason, and the file is left exactly as it was.
TEST(Prefs, AStoreThatCannotBeWrittenIsStillRead) {
    TempDir dir;
    const std::string path = dir / "prefs.sqlite";
    {
        auto prefs = Prefs::open(path);
        prefs->setString("LevelSolved", "1;2;3;4;5;");
        prefs->setInt("MaxLevelSolved", 5);
    }
    const std::string bytes = fileBytes(path);
    auto readBack = [&] {
        std::string told;
        try {
            Prefs::open(path);
            told = "opened for writing; ";
        } catch (const PrefsError&) {
        }
        auto prefs = Prefs::openReadOnly(path);
        told +=
            prefs->getString("LevelSolved") + " " + std::to_string(prefs->getInt("MaxLevelSolved"));
        for (const auto& write : std::vector<std::function<void()>>{
                 [&] { prefs->setInt("MaxLevelSolved", 6); },
                 [&] { prefs->deleteKey("LevelSolved"); }, [&] { prefs->transaction([] {}); }}) {
            try {
                write();
                told += "; written";
            } catch (const PrefsError& e) {
                told += std::string("; ") +
                        (std::string(e.what()).find(path) == 0 ? "refused" : e.what());
            }
        }
        return told;
    };
    const test_support::ChildResult full = test_support::runWithFileSizeLimit(0, readBack);
    EXPECT_EQ(full.status, 0) << full.text;
    EXPECT_EQ(full.text, "1;2;3;4;5; 5; refused; refused; refused");

    chmod(path.c_str(), 0444);
    chmod(dir.path().c_str(), 0555);
    const test_support::ChildResult shut = test_support::runUnprivileged(readBack);
    chmod(dir.path().c_str(), 0755);
    EXPECT_EQ(shut.status, 0) << shut.text;
    EXPECT_EQ(shut.text, "1;2;3;4;5; 5; refused; refused; refused");
    EXPECT_EQ(fileBytes(path), bytes);

    // An empty file read so is an empty store, and stays empty.
    putFile(path, "");
    EXPECT_TRUE(Prefs::openReadOnly(path)->keys().empty());
    EXPECT_EQ(fileBytes(path), "");
}

TEST(Prefs, UnusablePathsThrowNamingThePath) {
    TempDir dir;
    putFile(dir / "plainfile", "x");
    std::filesystem::create_directory(dir / "folder");
    // The first path goes through a plain file, so its folder cannot be made; the second is itself
    // a folder.
    const std::string paths[] = {dir / "plainfile/prefs.sqlite", dir / "folder"};
    for (const std::string& path : paths) {
        try {
            Prefs::open(path);
            ADD_FAILURE() << "opened " << path;
        } catch (const PrefsError& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
    // SQLite takes an empty name as a request for a temporary database, so without a refusal the
    // values would be lost on closing.
    EXPECT_THROW(Prefs::open(""), PrefsError);
}

TEST(Prefs, DefaultDataDirFollowsTheEnvironment) {
    // nullopt stands for a variable that is not set, which is a different case from one set to an
    // empty text.
    struct Case {
        std::optional<std::string> own, xdg, home;
        std::string expected;
    };
    // The app's own variable is used as it stands, while the shared folders get the app's name
    // added. An empty own variable counts as not set and a relative XDG path is passed over, so
    // "relative/xdg" leads to the folder under HOME. With none of the three, the result is empty.
    const Case cases[] = {
        {"/d/own", "/d/xdg", "/d/home", "/d/own"},
        {std::nullopt, "/d/xdg", "/d/home", "/d/xdg/tickshot"},
        {"", "/d/xdg", "/d/home", "/d/xdg/tickshot"},
        {std::nullopt, std::nullopt, "/d/home", "/d/home/.local/share/tickshot"},
        {std::nullopt, "relative/xdg", "/d/home", "/d/home/.local/share/tickshot"},
        {std::nullopt, std::nullopt, std::nullopt, ""},
    };
    engine::AppIdentity app;
    app.name = "tickshot";
    app.dataDirVariable = "TICKSHOT_DATA_DIR";
    for (const Case& c : cases) {
        // Every round sets or clears all three variables, so the environment of the machine
        // running the test has no influence.
        EnvGuard own("TICKSHOT_DATA_DIR", c.own);
        EnvGuard xdg("XDG_DATA_HOME", c.xdg);
        EnvGuard home("HOME", c.home);
        EXPECT_EQ(Prefs::defaultDataDir(app), c.expected);
    }
}

}  // namespace

namespace {

/// Another program's connection that holds the store's write lock while it lives (or until
/// `release`).
class LockHolder {
  public:
    explicit LockHolder(const std::string& path) {
        sqlite3_open(path.c_str(), &db_);
        locked_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    ~LockHolder() {
        release();
        sqlite3_close(db_);
    }
    bool locked() const { return locked_; }
    void release() {
        if (locked_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        locked_ = false;
    }

  private:
    sqlite3* db_ = nullptr;
    bool locked_ = false;
};

}  // namespace

// A store another program holds refuses a write at once, telling it apart from a failure, and
// the store that waits the usual time still writes once the lock is gone.
TEST(Prefs, ALockedStoreRefusesAWriteWithoutWaiting) {
    TempDir dir;
    const std::string path = Prefs::pathIn(dir.path());
    auto prefs = Prefs::open(path, 0);
    prefs->setInt("k", 1);
    LockHolder other(path);
    ASSERT_TRUE(other.locked());
    EXPECT_THROW(prefs->setInt("k", 2), engine::PrefsBusy);
    EXPECT_THROW(prefs->deleteKey("k"), engine::PrefsBusy);
    EXPECT_THROW(prefs->transaction([&] { prefs->setInt("k", 3); }), engine::PrefsBusy);
    EXPECT_EQ(prefs->getInt("k"), 1) << "reads go on under another program's write lock";
    other.release();
    prefs->setInt("k", 4);
    EXPECT_EQ(Prefs::open(path)->getInt("k"), 4);
}

// Behind the game's guard a write the locked store refused waits: reads see it, later writes
// join it, a transaction waits whole, and all of it is written once the lock is gone. Writes
// that wait past the telling time are reported once.
TEST(Prefs, WritesALockedStoreRefusedAreKeptAndWrittenLater) {
    TempDir dir;
    const std::string path = Prefs::pathIn(dir.path());
    {
        auto seed = Prefs::open(path);
        seed->setInt("Old", 1);
        seed->setString("Gone", "x");
    }
    auto now = engine::GuardedPrefs::Clock::time_point{};
    engine::GuardedPrefs::Timing timing;
    timing.retryEvery = std::chrono::milliseconds(100);
    timing.tellAfter = std::chrono::milliseconds(2000);
    timing.now = [&now] { return now; };
    std::vector<std::string> told;
    engine::GuardedPrefs guarded(
        Prefs::open(path, 0), [&](const std::string& why) { told.push_back(why); }, timing);
    const engine::CachedPref kept("Coins", 0);

    LockHolder other(path);
    ASSERT_TRUE(other.locked());
    guarded.setInt("Coins", 5);
    EXPECT_EQ(guarded.pendingWrites(), 1u);
    EXPECT_EQ(kept.get(guarded), 5) << "a waiting write is read back at once";
    guarded.transaction([&] {
        guarded.setInt("Coins", guarded.getInt("Coins") + 1);
        guarded.setString("LevelSolved", "1;");
        guarded.deleteKey("Gone");
    });
    EXPECT_THROW(guarded.transaction([&] {
        guarded.setInt("Coins", 100);
        throw std::runtime_error("undo");
    }),
                 std::runtime_error);
    guarded.setFloat("Volume", 0.5f);
    EXPECT_EQ(kept.get(guarded), 6);
    EXPECT_EQ(guarded.getString("LevelSolved"), "1;");
    EXPECT_FALSE(guarded.hasKey("Gone"));
    EXPECT_EQ(guarded.keys(), (std::vector<std::string>{"Coins", "LevelSolved", "Old", "Volume"}));

    // Frames go by with the lock held: tried at most every retryEvery, told once past tellAfter.
    for (int frame = 0; frame < 200; ++frame) {
        now += std::chrono::milliseconds(16);
        guarded.retryPendingWrites();
    }
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(path), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("saved as soon as the store is free"), std::string::npos) << told[0];
    EXPECT_EQ(guarded.pendingWrites(), 4u);
    EXPECT_EQ(Prefs::openReadOnly(path)->keys(), (std::vector<std::string>{"Gone", "Old"}));

    other.release();
    now += timing.retryEvery;
    guarded.retryPendingWrites();
    EXPECT_EQ(guarded.pendingWrites(), 0u);
    auto after = Prefs::openReadOnly(path);
    EXPECT_EQ(after->getInt("Coins"), 6);
    EXPECT_EQ(after->getString("LevelSolved"), "1;");
    EXPECT_EQ(after->getFloat("Volume"), 0.5f);
    EXPECT_EQ(after->getInt("Old"), 1);
    EXPECT_FALSE(after->hasKey("Gone"));
    EXPECT_EQ(kept.get(guarded), 6);
    EXPECT_EQ(told.size(), 1u);
}

// A deleteAll that waits clears what the store holds when it is written, and the writes after
// it land on top; writes still waiting when the guard ends are tried for waitAtEnd, then
// named in an error.
TEST(Prefs, AWaitingClearAndWritesNeverWrittenAreTold) {
    TempDir dir;
    const std::string path = Prefs::pathIn(dir.path());
    Prefs::open(path)->setInt("Old", 1);
    engine::GuardedPrefs::Timing timing;
    timing.waitAtEnd = std::chrono::milliseconds(0);
    {
        engine::GuardedPrefs guarded(Prefs::open(path, 0), nullptr, timing);
        LockHolder other(path);
        guarded.deleteAll();
        guarded.setInt("New", 2);
        EXPECT_FALSE(guarded.hasKey("Old"));
        EXPECT_EQ(guarded.keys(), std::vector<std::string>{"New"});
        other.release();
        guarded.flush();
        EXPECT_EQ(guarded.pendingWrites(), 0u);
        EXPECT_EQ(Prefs::openReadOnly(path)->keys(), std::vector<std::string>{"New"});
    }
    test_support::LogCapture log;
    {
        LockHolder other(path);  // outlives the guard
        engine::GuardedPrefs guarded(Prefs::open(path, 0), nullptr, timing);
        guarded.setInt("Lost", 3);
    }
    EXPECT_EQ(log.count("1 change could not be saved, the store stayed locked by another program"),
              1u);
    EXPECT_EQ(log.count(": Lost"), 1u);
    EXPECT_FALSE(Prefs::openReadOnly(path)->hasKey("Lost"));
}
