/*
 * Runs Resources against real files in temporary folders: plain reads, whole-file writes that go
 * through a temporary file, lookups by name in a project's resource folder, and the search for the
 * project root. After the writes the tests list the whole folder as well as reading the file, so a
 * leftover temporary file fails them. Failures are checked through expectFileError, which wants
 * the path in the message.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <functional>

#include "engine/io/Resources.h"
#include "tests/testkit/ServicesTestSupport.h"
#include "tests/testkit/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using engine::FileError;
using engine::Resources;
using services_test::CwdGuard;
using services_test::fileBytes;
using services_test::namesIn;
using services_test::putFile;
using services_test::TempDir;

/// Expects `action` to throw FileError whose message names `path`.
void expectFileError(const std::string& path, const std::function<void()>& action) {
    // The path need only occur somewhere in the message, so callers may pass just a leading part
    // of it, such as a folder. An exception of another type is not caught here and fails the test.
    try {
        action();
        ADD_FAILURE() << "no error for " << path;
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
}

TEST(Resources, ReadTextDropsOnlyALeadingByteOrderMark) {
    struct Case {
        std::string bytes, text;
    };
    // A mark alone reads as empty text, while a mark further in, or only two of its three bytes,
    // is content and stays. The last case gives its length, 9, because a plain literal would end
    // at the zero byte after "bin".
    const Case cases[] = {
        {"\xEF\xBB\xBF{\"a\":1}", "{\"a\":1}"},
        {"\xEF\xBB\xBF", ""},
        {"", ""},
        {"x\xEF\xBB\xBFy", "x\xEF\xBB\xBFy"},
        {"\xEF\xBB", "\xEF\xBB"},
        {std::string("bin\0ary\r\n", 9), std::string("bin\0ary\r\n", 9)},
    };
    TempDir dir;
    for (const Case& c : cases) {
        putFile(dir / "t.txt", c.bytes);
        EXPECT_EQ(Resources::readText(dir / "t.txt"), c.text);
    }
}

TEST(Resources, WriteAtomicReplacesWholeFileAndLeavesNoTemporaryFile) {
    TempDir dir;
    std::string path = dir / "LevelsData.json";
    // The old content is far longer than the new 70003 bytes, so writing over it in place without
    // cutting it off would leave a tail and fail the comparison.
    putFile(path, std::string(500000, 'o'));
    // The rename puts a new file in place of the old one, so the old permissions survive only if
    // the writer carries them over.
    chmod(path.c_str(), 0640);

    std::string content = std::string(70000, 'n') + "end";
    Resources::writeAtomic(path, content);
    EXPECT_EQ(fileBytes(path), content);
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"LevelsData.json"});
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);

    Resources::writeAtomic(path, "");
    EXPECT_EQ(fileBytes(path), "");

    // The zero, 0xff and newline bytes would show up any treatment of the data as text.
    const std::vector<uint8_t> bytes = {0x89, 'P', 'N', 'G', 0, 0xff, '\n'};
    Resources::writeBytes(dir / "shot.png", bytes);
    std::string back = fileBytes(dir / "shot.png");
    EXPECT_EQ(std::vector<uint8_t>(back.begin(), back.end()), bytes);
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"LevelsData.json", "shot.png"}));
}

// A writer killed between creating its temporary and the rename leaves the temporary; the next
// rewrite of a file of that kind (its extension: every level picture is one kind) removes it,
// but not a live writer's nor one of another kind.
TEST(Resources, ARewriteRemovesTheTemporariesOfWritersThatAreGone) {
    TempDir dir;
    pid_t gone = fork();
    // The child leaves through _exit so that it runs none of the test program's own exit handlers.
    if (gone == 0) _exit(0);
    ASSERT_GT(gone, 0);
    // An ended child keeps its process id until it is waited for; only after this does gone stand
    // for no process.
    waitpid(gone, nullptr, 0);
    // Builds names such as ".LevelsData.json.tmp-1234-0-4", where the number after "tmp-" is the
    // writer's process id.
    auto temporary = [](const std::string& of, pid_t pid, int n) {
        return "." + of + ".tmp-" + std::to_string(pid) + "-0-" + std::to_string(n);
    };
    // The parent process is still running and is not this one, so it stands for another live
    // writer.
    const std::string live = temporary("LevelsData.json", getppid(), 1);
    const std::string otherKind = temporary("notes.txt", gone, 2);
    const std::string noExtension = temporary("README", gone, 3);
    for (const std::string& name :
         {temporary("LevelsData.json", gone, 4), temporary("Other.json", gone, 5), live, otherKind,
          noExtension, temporary("7.png", gone, 6), temporary("12.png", gone, 7)})
        putFile(dir / name, "part");

    // Clears both .json temporaries of the ended process, that of Other.json included. The .png
    // ones wait for the write to 12.png below, which removes 7.png's as well.
    Resources::writeAtomic(dir / "LevelsData.json", "new");
    EXPECT_EQ(fileBytes(dir / "LevelsData.json"), "new");
    const std::string picture = dir / "12.png";
    Resources::writeBytes(picture, {1});
    EXPECT_EQ(namesIn(dir.path()),
              (std::set<std::string>{"LevelsData.json", "12.png", live, otherKind, noExtension}));
}

TEST(Resources, ErrorsNameThePathAndLeaveNoTemporaryFile) {
    TempDir dir;
    fs::create_directory(dir / "folder");
    const std::string missing = dir / "missing/file.txt";
    expectFileError(missing, [&] { Resources::readText(missing); });
    expectFileError(missing, [&] { Resources::writeAtomic(missing, "x"); });
    expectFileError(missing, [&] { Resources::writeBytes(missing, {1, 2}); });
    expectFileError(dir / "folder", [&] { Resources::readText(dir / "folder"); });
    // The rename over a folder fails after the temporary file exists: it must be removed.
    expectFileError(dir / "folder", [&] { Resources::writeAtomic(dir / "folder", "x"); });
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"folder"});
    // The failed rename must not have put anything inside the folder either.
    EXPECT_TRUE(namesIn(dir / "folder").empty());
}

/// A project root with a few resources in its asset folder "Art".
struct Project {
    TempDir dir;
    std::string resources = dir / "Art/Resources";
    // The loops folder holds names out of order, a capital letter, a dot file and a subfolder, so
    // that a listing has something to sort and to leave out.
    Project() {
        fs::create_directories(resources + "/loops/sub");
        putFile(resources + "/LevelsData.json", "\xEF\xBB\xBF[1]");
        putFile(resources + "/loops/b.ogg", "b");
        putFile(resources + "/loops/a.ogg", "a");
        putFile(resources + "/loops/C.ogg", "c");
        putFile(resources + "/loops/.hidden", "h");
    }
};

TEST(Resources, FindsResourcesByNameWithoutExtension) {
    Project project;
    Resources res(project.dir.path(), "Art");
    // The file starts with a byte order mark, so this also shows that loadText drops it as
    // readText does.
    EXPECT_EQ(res.loadText("LevelsData"), "[1]");
    EXPECT_EQ(res.loadText("loops/a"), "a");
    EXPECT_TRUE(res.hasResource("LevelsData"));
    EXPECT_TRUE(res.hasResource("loops/b"));
    // Names are given without extension, so the full file name does not match, and neither does a
    // folder.
    EXPECT_FALSE(res.hasResource("LevelsData.json"));
    EXPECT_FALSE(res.hasResource("loops"));
    EXPECT_FALSE(res.hasResource("nothing/here"));
    expectFileError(project.resources, [&] { res.loadText("NoSuchThing"); });
    EXPECT_EQ(res.path("Assets/x"), project.dir.path() + "/Assets/x");
    EXPECT_EQ(res.resourcePath("loops/a.ogg"), project.resources + "/loops/a.ogg");
    // An absolute path comes back unchanged; a relative one is put under the root.
    EXPECT_EQ(res.path("/abs/x"), "/abs/x");
}

TEST(Resources, ListFolderIsSortedFilesOnly) {
    Project project;
    Resources res(project.dir.path(), "Art");
    const std::string loops = project.resources + "/loops/";
    // The order is by byte value, so "C" (0x43) comes before "a" (0x61).
    EXPECT_EQ(res.listFolder("loops"),
              (std::vector<std::string>{loops + "C.ogg", loops + "a.ogg", loops + "b.ogg"}));
    expectFileError(project.resources + "/none", [&] { res.listFolder("none"); });
}

TEST(Resources, ProjectRootFromWorkingFolderThenProgram) {
    Project project;
    TempDir elsewhere;
    fs::create_directories(project.dir / "build/bin");
    fs::create_directories(elsewhere / "Art");
    const std::string program = project.dir / "build/bin/game";
    {
        // This folder has its own Art, so it wins over the project that the program path leads to.
        // The guard's block ends before the next one changes the folder.
        CwdGuard cwd(elsewhere.path());
        EXPECT_EQ(fs::path(Resources::findProjectRoot("Art", program)),
                  fs::canonical(elsewhere.path()));
    }
    // build has no Art itself, so the program's path decides: from build/bin the search climbs
    // through build to the root.
    CwdGuard cwd(project.dir / "build");
    EXPECT_EQ(Resources::findProjectRoot("Art", program), project.dir.path());
    TempDir bare;
    // The working folder is still build, whose parent does have an Art. The error shows that only
    // the working folder itself is tried, not the folders above it.
    expectFileError(bare / "x/prog", [&] { Resources::findProjectRoot("Art", bare / "x/prog"); });
}

}  // namespace
