// The program finds the installed data beside it, else a project tree, else says where it looked.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/io/Resources.h"
#include "session/DataLocation.h"
#include "tests/testkit/ServicesTestSupport.h"

namespace {

namespace fs = std::filesystem;
using services_test::CwdGuard;
using services_test::EnvGuard;
using services_test::TempDir;

// An installed copy (prefix/games/tickshot, prefix/share/games/tickshot) and a clone with a
// build tree, side by side.
struct Machine {
    // The order of these members matters: each path is built from those above it, and members are
    // initialised in the order of their declaration.
    TempDir dir;
    std::string prefix = dir / "usr";
    std::string installed = prefix + "/games/tickshot";
    std::string clone = dir / "clone";
    std::string built = clone + "/build/default/tickshot";
    Machine() {
        fs::create_directories(prefix + "/games");
        // Only folders are made, neither data files nor the two programs. The search therefore has
        // to work from the program's path and the folders that exist.
        fs::create_directories(prefix + "/share/games/tickshot/Assets/_Zendrival/Resources");
        fs::create_directories(clone + "/Assets/_Zendrival/Resources");
        fs::create_directories(clone + "/build/default");
    }
};

TEST(DataLocation, InstalledDataThenProjectTree) {
    Machine m;
    // Unset for the test, since a root set in the developer's own shell would decide the search.
    EnvGuard root("TICKSHOT_ROOT", std::nullopt);
    struct Case {
        const char* what;
        std::string program;
        std::string cwd;
        DataLocation expected;
    };
    // From prefix/games/tickshot the data lies in prefix/share/games/tickshot. The second case
    // starts inside a clone, and the installed data still comes first. The third starts outside
    // the clone, so the tree can be found only by going up from clone/build/default/tickshot to
    // clone.
    const Case cases[] = {
        {"installed program",
         m.installed,
         m.dir.path(),
         {m.prefix + "/share/games/tickshot", "Assets/_Zendrival", true}},
        {"installed program started inside a clone",
         m.installed,
         m.clone,
         {m.prefix + "/share/games/tickshot", "Assets/_Zendrival", true}},
        {"build tree", m.built, m.dir.path(), {m.clone, "Assets/_Zendrival"}},
    };
    for (const Case& c : cases) {
        CwdGuard cwd(c.cwd);
        DataLocation found = DataLocation::find(c.program);
        // Compared as paths, so a doubled separator makes no difference.
        EXPECT_EQ(fs::path(found.root), fs::path(c.expected.root)) << c.what;
        EXPECT_EQ(found.assetFolder, c.expected.assetFolder) << c.what;
        EXPECT_EQ(found.installed, c.expected.installed) << c.what;
    }
}

TEST(DataLocation, TheEnvironmentNamesAProjectTree) {
    Machine m;
    EnvGuard root("TICKSHOT_ROOT", m.clone);
    // The program given is the installed one, with its data in place, so this shows that the
    // variable goes before installed data.
    DataLocation found = DataLocation::find(m.installed);
    EXPECT_EQ(found.root, m.clone);
    EXPECT_EQ(found.assetFolder, "Assets/_Zendrival");
    EXPECT_FALSE(found.installed);
}

TEST(DataLocation, NoDataNamesWhereItLooked) {
    TempDir bare;
    fs::create_directories(bare / "usr/games");
    EnvGuard root("TICKSHOT_ROOT", std::nullopt);
    // The working folder is searched too, so it must be a bare one; the source tree would
    // otherwise be found.
    CwdGuard cwd(bare.path());
    try {
        DataLocation::find(bare / "usr/games/tickshot");
        ADD_FAILURE() << "found data in an empty folder";
    } catch (const engine::FileError& e) {
        const std::string message = e.what();
        // The place is worked out from the program's path: usr/games/tickshot leads to
        // usr/share/games/tickshot.
        EXPECT_NE(message.find(bare / "usr/share/games/tickshot/Assets/_Zendrival"),
                  std::string::npos)
            << message;
        EXPECT_NE(message.find("Assets/_Zendrival"), std::string::npos) << message;
    }
}

}  // namespace
