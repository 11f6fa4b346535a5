// The game's files: where the program finds its asset folder.

#include <gtest/gtest.h>

#include <filesystem>

#include "levels/LevelManager.h"
#include "session/GameSession.h"
#include "tests/testkit/ServicesTestSupport.h"
#include "tests/testkit/TestSupport.h"

namespace fs = std::filesystem;

TEST(GameSession, TheGameFilesComeFromTheNamedRootOrTheWorkingFolder) {
    {
        // The named root is taken as it stands and need not exist. The block ends this guard
        // before the next one unsets the same variable.
        test_support::EnvGuard root("TICKSHOT_ROOT", "/some/root");
        engine::Resources files = GameSession::findResources();
        EXPECT_EQ(files.root(), "/some/root");
        EXPECT_EQ(files.resourcePath("LevelsData.json"),
                  std::string("/some/root/") + LevelManager::DATA_PATH);
    }
    test_support::EnvGuard root("TICKSHOT_ROOT", std::nullopt);
    services_test::CwdGuard cwd(TICKSHOT_SOURCE_DIR);
    // The system reports a working folder with its links resolved, so the expected path is made
    // canonical before the two are compared.
    EXPECT_EQ(fs::path(GameSession::findResources().root()), fs::canonical(TICKSHOT_SOURCE_DIR));
}
