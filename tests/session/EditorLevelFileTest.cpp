// The level file of `tickshot edit` without a file named: the project's in a tree, the player's
// own copy of the installed levels when installed.

#include <gtest/gtest.h>

#include <filesystem>

#include "session/EditorLevelFile.h"
#include "tests/testkit/TestSupport.h"

namespace {

namespace fs = std::filesystem;

TEST(EditorLevelFile, InstalledTheEditorWorksOnThePlayersOwnCopy) {
    test_support::TempDir dir;
    const fs::path shipped = dir / "share/levels.json";
    fs::create_directories(shipped.parent_path());
    test_support::writeFile(shipped, "{\"levelNumber\":1};\n");
    fs::permissions(shipped, fs::perms::owner_read | fs::perms::group_read);
    const fs::path data = dir / "data";
    // The copy is judged by its mode bits, which root is not held to.

    EXPECT_EQ(EditorLevelFile::choose(false, shipped, data).path, "") << "a project tree: its own";

    const EditorLevelFile first = EditorLevelFile::choose(true, shipped, data);
    EXPECT_EQ(fs::path(first.path), data / EditorLevelFile::kFileName);
    EXPECT_EQ(test_support::readFile(first.path), "{\"levelNumber\":1};\n");
    EXPECT_NE((fs::status(first.path).permissions() & fs::perms::owner_write), fs::perms::none);
    EXPECT_NE(first.notice.find(first.path), std::string::npos) << first.notice;
    EXPECT_NE(first.notice.find("a copy of the installed levels"), std::string::npos);

    // The player's edits stay: a later start copies nothing over them.
    test_support::writeFile(first.path, "edited");
    const EditorLevelFile again = EditorLevelFile::choose(true, shipped, data);
    EXPECT_EQ(again.path, first.path);
    EXPECT_EQ(test_support::readFile(again.path), "edited");
    EXPECT_NE(again.notice.find(again.path), std::string::npos);

    // Nothing shipped: a new file, made by the first save.
    const EditorLevelFile none = EditorLevelFile::choose(true, dir / "missing.json", dir / "d2");
    EXPECT_EQ(fs::path(none.path), fs::path(dir / "d2") / EditorLevelFile::kFileName);
    EXPECT_FALSE(fs::exists(none.path));
    EXPECT_NE(none.notice.find("new"), std::string::npos) << none.notice;
}

}  // namespace
