/*
 * Checks the preference store and the command that reads and edits it, at three depths: the
 * store's own calls, the command called in process, and the built program run through a shell.
 * Each test has its own temporary folder, and the store file in it is the state its calls share,
 * so a value written by the command can be read back through the store and the other way round.
 * Within a test the calls build on each other, and their order matters. Exit status 0 means done,
 * 1 a missing key or an unreadable store, 2 bad arguments.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "engine/prefs/Prefs.h"
#include "tests/testkit/LevelsTestSupport.h"
#include "tickshot/PrefsCommand.h"

namespace {

// Keeps the two streams apart, so a test can require that a failing command prints its reason on
// err and nothing on out.
struct Result {
    int status;
    std::string out;
    std::string err;
};

Result run(const std::vector<std::string>& args, const std::string& dataDir) {
    std::ostringstream out, err;
    int status = runPrefsCommand(args, dataDir, out, err);
    return {status, out.str(), err.str()};
}

}  // namespace

// Keys of all three kinds share one name space and one order, by byte value: "B" (0x42) comes
// before "a" (0x61), and the accented key, starting with 0xC3, comes last. The in-memory store and
// the one on disk must agree.
TEST(PrefsKeys, EveryKeyOfEveryKindInByteOrder) {
    levels_test::TempRoot dir;
    for (bool inMemory : {true, false}) {
        auto prefs = inMemory ? engine::Prefs::openInMemory()
                              : engine::Prefs::open(engine::Prefs::pathIn(dir.path()));
        EXPECT_TRUE(prefs->keys().empty());
        prefs->setString("b", "x");
        prefs->setInt("a", 1);
        prefs->setFloat("B", 0.5f);
        prefs->setString("\xC3\xA9t\xC3\xA9", "");
        prefs->setInt("a", 2);  // replaced, listed once
        EXPECT_EQ(prefs->keys(), (std::vector<std::string>{"B", "a", "b", "\xC3\xA9t\xC3\xA9"}));
        prefs->deleteKey("b");
        EXPECT_EQ(prefs->keys(), (std::vector<std::string>{"B", "a", "\xC3\xA9t\xC3\xA9"}));
        prefs->deleteAll();
        EXPECT_TRUE(prefs->keys().empty());
    }
}

// Text that reads as a whole number is stored as an int, other numerals as a float, the rest as a
// string. "-0" becomes the int 0, while "inf" and "+5" stay text.
TEST(PrefsCommand, SetStoresByTheLookOfTheValueAndGetPrintsJson) {
    levels_test::TempRoot dir;
    struct Case {
        std::vector<std::string> set;
        std::string key;
        std::string json;
    };
    const std::vector<Case> cases = {
        {{"set", "i", "42"}, "i", "42"},
        {{"set", "n", "-7"}, "n", "-7"},
        {{"set", "z", "-0"}, "z", "0"},
        {{"set", "f", "0.1"}, "f", "0.1"},
        {{"set", "e", "1e3"}, "e", "1000"},
        {{"set", "s", "hello world"}, "s", "\"hello world\""},
        {{"set", "q", "say \"hi\"\n"}, "q", "\"say \\\"hi\\\"\\n\""},
        {{"set", "inf", "inf"}, "inf", "\"inf\""},
        {{"set", "plus", "+5"}, "plus", "\"+5\""},
        {{"set", "--string", "t", "5"}, "t", "\"5\""},
        {{"set", "list", "1;2;"}, "list", "\"1;2;\""},
    };
    // The cases fill one store, so their keys must differ. `set` echoes a JSON object with the
    // key, `get` prints the bare value.
    for (const Case& c : cases) {
        Result set = run(c.set, dir.path());
        EXPECT_EQ(set.status, 0) << set.err;
        EXPECT_EQ(set.out, "{\"" + c.key + "\": " + c.json + "}\n");
        Result get = run({"get", c.key}, dir.path());
        EXPECT_EQ(get.status, 0) << get.err;
        EXPECT_EQ(get.out, c.json + "\n");
    }
    // Reads the kinds back from the store itself, since printed output alone would not prove how a
    // value was stored.
    auto prefs = engine::Prefs::open(engine::Prefs::pathIn(dir.path()));
    EXPECT_EQ(prefs->getInt("i"), 42);
    EXPECT_EQ(prefs->getFloat("f"), 0.1f);
    EXPECT_EQ(prefs->getString("t"), "5");
    // Asking for an int where a string is stored returns the given default, so -1 shows that "5"
    // was not stored as a number.
    EXPECT_EQ(prefs->getInt("t", -1), -1) << "--string keeps a number as text";
}

TEST(PrefsCommand, DumpListsTheStoreAndDeleteRemovesAKey) {
    levels_test::TempRoot dir;
    EXPECT_EQ(run({"dump"}, dir.path()).out, "{}\n");
    EXPECT_FALSE(std::filesystem::exists(engine::Prefs::pathIn(dir.path()))) << "not created";
    // Looking never writes: an empty file stays empty, and nothing is made beside it.
    test_support::writeFile(engine::Prefs::pathIn(dir.path()), "");
    // A store file of zero bytes counts as a store without keys, not as a corrupt one.
    EXPECT_EQ(run({"dump"}, dir.path()).out, "{}\n");
    EXPECT_EQ(run({"get", "HIGHSCORE"}, dir.path()).status, 1);
    EXPECT_EQ(test_support::readFile(engine::Prefs::pathIn(dir.path())), "");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              2)  // the asset folder and the store
        << "nothing made beside the store";
    // Clears away the empty file, so the filled store below starts from nothing.
    std::filesystem::remove(engine::Prefs::pathIn(dir.path()));
    {
        // The inner block drops this handle before the command opens the same file.
        auto prefs = engine::Prefs::open(engine::Prefs::pathIn(dir.path()));
        prefs->setInt("HIGHSCORE", 12);
        prefs->setString("LevelSolved", "1;2;");
        prefs->setFloat("volume", 0.75f);
    }
    Result dump = run({"dump"}, dir.path());
    EXPECT_EQ(dump.status, 0);
    EXPECT_EQ(dump.out, "{\"HIGHSCORE\": 12, \"LevelSolved\": \"1;2;\", \"volume\": 0.75}\n");
    EXPECT_EQ(run({"delete", "HIGHSCORE"}, dir.path()).status, 0);
    // Deleting is idempotent: an absent key is still status 0, whereas `get` on it gives 1.
    EXPECT_EQ(run({"delete", "HIGHSCORE"}, dir.path()).status, 0) << "deleting an absent key";
    EXPECT_EQ(run({"dump"}, dir.path()).out, "{\"LevelSolved\": \"1;2;\", \"volume\": 0.75}\n");
    Result get = run({"get", "HIGHSCORE"}, dir.path());
    EXPECT_EQ(get.status, 1);
    EXPECT_EQ(get.out, "");
    EXPECT_NE(get.err.find("no key \"HIGHSCORE\""), std::string::npos);
}

TEST(PrefsCommand, BadArgumentsExitWithTwoAndTheReason) {
    levels_test::TempRoot dir;
    struct Case {
        std::vector<std::string> args;
        std::string reason;
    };
    // A number that does not fit is refused, not stored as another kind: 99999999999 is above the
    // int limit of 2147483647, and 1e50 is above the float limit of about 3.4e38.
    const std::vector<Case> cases = {
        {{}, "missing command"},
        {{"show"}, "unknown command 'show'"},
        {{"dump", "x"}, "wrong arguments for 'dump'"},
        {{"get"}, "wrong arguments for 'get'"},
        {{"set", "k"}, "wrong arguments for 'set'"},
        {{"set", "--number", "k", "1"}, "wrong arguments for 'set'"},
        {{"delete", "a", "b"}, "wrong arguments for 'delete'"},
        {{"set", "k", "99999999999"}, "outside the 32-bit range"},
        {{"set", "k", "1e50"}, "out of the range of a 32-bit float"},
    };
    for (const Case& c : cases) {
        Result r = run(c.args, dir.path());
        EXPECT_EQ(r.status, 2) << c.reason;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("usage: tickshot prefs"), std::string::npos);
        EXPECT_EQ(r.out, "");
    }
    // An empty data folder name counts as a bad argument too.
    EXPECT_EQ(run({"dump"}, "").status, 2);
    auto prefs = engine::Prefs::open(engine::Prefs::pathIn(dir.path()));
    EXPECT_TRUE(prefs->keys().empty()) << "nothing was stored";
}

TEST(PrefsCommand, ACorruptStoreIsReportedAndLeftAsItWas) {
    levels_test::TempRoot dir;
    const std::string path = engine::Prefs::pathIn(dir.path());
    std::string garbage(8192, 'x');
    // The replacement text is 16 characters long, like the span it replaces, so the file stays at
    // 8192 bytes.
    garbage.replace(0, 16, "not a database!!");
    levels_test::writeFile(path, garbage);
    // Runs the writing commands as well as the reading ones, and compares the whole file after
    // each, so a store that cannot be read must not be repaired or overwritten.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"dump"}, {"get", "a"}, {"set", "a", "1"}, {"delete", "a"}}) {
        Result r = run(args, dir.path());
        EXPECT_EQ(r.status, 1) << args[0];
        EXPECT_NE(r.err.find("prefs: " + path + ": not a preference store"), std::string::npos)
            << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(levels_test::readFile(path), garbage);
    }
}

TEST(PrefsCommand, TheProgramRunsItWithItsDataFolder) {
    levels_test::TempRoot dir;
    auto shell = [&dir](const std::string& words) {
        // `words` goes to the shell as it is, so callers quote what the shell would split: without
        // its quotes, 1;2; would end the command at the first semicolon. Error output is merged
        // into the same pipe.
        std::string command = std::string(TICKSHOT_BINARY) + " prefs --data-dir '" + dir.path() +
                              "' " + words + " 2>&1";
        std::string output;
        FILE* pipe = popen(command.c_str(), "r");
        char buffer[256];
        while (pipe && fgets(buffer, sizeof buffer, pipe)) output += buffer;
        // pclose waits for the program and returns a wait status, which has to be unpacked to get
        // the exit code. A failed popen or a death by signal comes out as -1.
        int status = pipe ? pclose(pipe) : -1;
        return std::make_pair(WIFEXITED(status) ? WEXITSTATUS(status) : -1, output);
    };
    EXPECT_EQ(shell("set BRENVIK_COINS 5"),
              std::make_pair(0, std::string("{\"BRENVIK_COINS\": 5}\n")));
    EXPECT_EQ(shell("get BRENVIK_COINS"), std::make_pair(0, std::string("5\n")));
    EXPECT_EQ(shell("set --string LevelSolved '1;2;'").first, 0);
    EXPECT_EQ(
        shell("dump"),
        std::make_pair(0, std::string("{\"BRENVIK_COINS\": 5, \"LevelSolved\": \"1;2;\"}\n")));
    EXPECT_EQ(shell("frobnicate").first, 2);
}
