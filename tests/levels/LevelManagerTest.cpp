/*
 * Exercises the level store against a scratch project on disk. The fixture builds a scene with a
 * game manager and the store; a test lays clocks into the scene or writes raw text to the level
 * file, runs a store command, and compares the file's bytes, the scene's clocks or the captured
 * log. Expected records are built with LevelFile::writeRecord, so these tests pin down which
 * records stand where and what separates them, not the format of a single record. Pictures pass
 * through a replaceable writer service and are made when the runtime steps. The last loaded level
 * is static state shared by all tests, so the fixture resets it.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/io/Resources.h"
#include "engine/render/PictureWriter.h"
#include "gameplay/ClockController.h"
#include "gameplay/GameManager.h"
#include "levels/LevelEditorView.h"
#include "levels/LevelFile.h"
#include "levels/LevelManager.h"
#include "scenes/GameField.h"
#include "tests/testkit/LevelsTestSupport.h"

using levels_test::readFile;
using levels_test::writeFile;

namespace {

/// A stand-in for the editor screen: records what the level store asks of it.
class FakeEditor : public engine::Component, public LevelEditorView {
  public:
    void DisplayGetStarTime(float time) override { shownStarTimes.push_back(time); }
    void ShowStarWidgets(bool shown) override { widgetsShown = shown; }

    // One entry per call, so a test can tell a missing call from a repeated one; the failed load
    // in LoadLevelReplacesTheClocksAndShowsTheStarTime relies on the size staying 1.
    std::vector<float> shownStarTimes;
    // Starts as true so that a hide request shows as a change.
    bool widgetsShown = true;
};

/// A picture writer that hands each call to a function.
class PictureCall : public engine::PictureWriter {
  public:
    using Write =
        std::function<bool(int width, int height, const std::string& path, std::string* error)>;
    explicit PictureCall(Write write) : write_(std::move(write)) {}
    bool write(engine::Runtime&, int width, int height, const std::string& path,
               std::string* error) const override {
        return write_(width, height, path, error);
    }

  private:
    Write write_;
};

// A shooting clock also gets the opposite rotation, so the two kinds differ in more than the flag.
// 90.5 and 0.5 have exact binary forms, which keeps equality checks sound after a trip through
// text.
ClockData clockAt(float x, float y, bool shooting = false, ClockType type = ClockType::NORMAL) {
    ClockData c;
    c.isShootingClock = shooting;
    c.clockType = type;
    c.arrowRoratingDirection =
        shooting ? ArrowRotatingDirection::COUNTER_CLOCKWISE : ArrowRotatingDirection::CLOCKWISE;
    c.arrowRotatingSpeed = 90.5f;
    c.position = {x, y};
    c.scale = {0.5f, 0.5f};
    return c;
}

LevelData levelOf(int number, float starTime, std::vector<ClockData> clocks) {
    LevelData level;
    level.levelNumber = number;
    level.getStarTime = starTime;
    level.listClockData = std::move(clocks);
    return level;
}

// The record comes without its ';': callers add the terminator and line ending themselves, since
// those are what many tests vary.
std::string recordOf(const LevelData& level) { return LevelFile::writeRecord(level); }

/// The editor scene in a scratch project: a game manager in the editor environment with the
/// game's clock templates, the level store, and optionally the editor screen.
class LevelStore : public ::testing::Test {
  protected:
    void SetUp() override {
        // The static outlives a fixture, so a level loaded by an earlier test in the same process
        // would still be here.
        LevelManager::CurrentLoadedLevelData.reset();
        runtime.setResources(std::make_unique<engine::Resources>(root.resources()));
        engine::Scene& scene = runtime.scene();
        scene.beginBuild();
        engine::Object& managerObject = scene.create("GameManager");
        manager = &managerObject.add<GameManager>();
        manager->gameEnvironment = GameEnvironment::LEVEL_EDITOR;
        // SaveLevel and OverwriteLevel write this value as the star time, which is why the
        // expected records of the commands carry 9.5 unless a test changes it.
        manager->getStarTime = 9.5f;
        GameField::make().applyTo(*manager);
        store = &scene.create("LevelManager").add<LevelManager>();
        scene.endBuild();
    }
    void TearDown() override { LevelManager::CurrentLoadedLevelData.reset(); }
    /// Sets the runtime's picture writer to `write`.
    void setPictureWriter(PictureCall::Write write) {
        runtime.services().set<engine::PictureWriter>(
            std::make_shared<PictureCall>(std::move(write)));
    }

    // Adds to whatever the scene already holds. A test that needs exactly these clocks calls
    // ClearScene() first.
    void layOut(const std::vector<ClockData>& clocks) {
        for (const ClockData& c : clocks) manager->CreateClockByClockData(c);
    }
    // Reads the clocks back in the order findAll gives them; comparing the result with a level's
    // list therefore checks order as well as content.
    std::vector<ClockData> sceneClocks() const {
        std::vector<ClockData> out;
        for (ClockController* clock : runtime.scene().findAll<ClockController>())
            out.push_back(clock->toClockData());
        return out;
    }
    // Tests that skip this run the store without an editor screen; the overwrite tests do so and
    // still expect their pictures.
    FakeEditor& addEditor() { return runtime.scene().create("LevelEditorUI").add<FakeEditor>(); }
    std::string dataPath() const { return root / LevelManager::DATA_PATH; }
    std::string dataText() const { return readFile(dataPath()); }

    // Declared before the runtime, so it is destroyed after it: the folder outlives everything in
    // the runtime that may point into it.
    levels_test::TempRoot root;
    // Mutable so that the const helper sceneClocks() can query the scene.
    mutable engine::Runtime runtime;
    // Neither pointer owns its component, the scene does. Once a test destroys the manager's
    // object, this pointer dangles and must not be used again.
    GameManager* manager = nullptr;
    LevelManager* store = nullptr;
};

// Three clocks with exactly one shooter, so the layout also meets the rule of AllowSaveLevel. The
// WALL type on the first makes a lost clock type show up in comparisons.
const std::vector<ClockData> kLayout = {clockAt(-1.5f, 2.25f, true, ClockType::WALL),
                                        clockAt(0.75f, -1.0f), clockAt(1.5f, 3.0f)};

}  // namespace

TEST(LevelManagerPaths, RelativeToTheProjectRoot) {
    EXPECT_EQ(LevelManager::LevelDataPath(), "Assets/_Zendrival/Resources/LevelsData.json");
    EXPECT_EQ(LevelManager::ScreenshotPath(12), "Assets/_Zendrival/Screenshots/12.png");
}

TEST_F(LevelStore, SaveLevelAppendsTheSceneInTheCompactForm) {
    layOut(kLayout);
    store->SaveLevel(4);  // creates the file
    // Gives the second record a different star time; otherwise the two records would be equal and
    // the lookup below could not show which one it found.
    manager->getStarTime = 3.0f;
    store->SaveLevel(4);  // a second record of the same number
    const std::string expected4 = recordOf(levelOf(4, 9.5f, kLayout));
    const std::string expected4b = recordOf(levelOf(4, 3.0f, kLayout));
    EXPECT_EQ(dataText(), expected4 + ";\n" + expected4b + ";\n");
    EXPECT_EQ(store->GetTotalLevelNumber(), 2);
    EXPECT_EQ(store->GetStarTimeOfLevel(4), 9.5f);  // the first one wins

    // A scene without clocks still saves (the tool is to ask AllowSaveLevel first).
    store->ClearScene();
    store->SaveLevel(5);
    // split cuts at ';' and leaves the line break at the head of the next piece. The text
    // "r1;\nr2;\nr5;\n" gives "r1", "\nr2", "\nr5" and a rest, so index 2 is the new record with a
    // leading break.
    EXPECT_EQ(LevelFile::split(dataText())[2], "\n" + recordOf(levelOf(5, 3.0f, {})));
}

// What an older version's killed append left after the last ';' is part of a record: a save
// keeps it aside whole in FILE.torn-N, says where it stood, and goes on.
TEST_F(LevelStore, SaveLevelKeepsTextAfterTheLastSemicolonAsideAndGoesOn) {
    layOut(kLayout);
    const std::string one = recordOf(levelOf(1, 5, kLayout));
    // The first 40 bytes of a record, as a write cut short would leave them.
    const std::string torn = recordOf(levelOf(2, 5, kLayout)).substr(0, 40);
    const std::string mine = recordOf(levelOf(3, 9.5f, kLayout));
    const std::string bom = "\xEF\xBB\xBF";
    struct Case {
        const char* what;
        std::string before, after;
        // The offset the log must name, counted without the byte-order mark and past the
        // whitespace after the last ';'. With a record of 100 bytes, the first case expects 102;
        // the second expects 103, although the torn text really starts at byte 106 of the file.
        size_t tornAt;
    };
    // The whitespace between the last ';' and the torn text stays in the file: in the second case
    // the new record follows the old "\r\n" but ends with a plain "\n" of its own.
    const Case cases[] = {
        {"torn record", one + ";\n" + torn, one + ";\n" + mine + ";\n", one.size() + 2},
        {"byte-order mark", bom + one + ";\r\n" + torn + " \n", bom + one + ";\r\n" + mine + ";\n",
         one.size() + 3},
        {"nothing but a torn record", torn, mine + ";\n", 0},
    };
    for (const Case& c : cases) {
        writeFile(dataPath(), c.before);
        // Frees the first number for this case; with the previous file still there, the text would
        // go to the next number. Removing a file that does not exist is no error here.
        std::filesystem::remove(dataPath() + ".torn-1");
        levels_test::LogCapture log;
        store->SaveLevel(3);
        EXPECT_EQ(readFile(dataPath()), c.after) << c.what;
        // The kept text is trimmed, so the " \n" at the end of the second case is not in it. The
        // extra 3 skips the byte-order mark, which tornAt leaves out.
        EXPECT_EQ(
            readFile(dataPath() + ".torn-1"),
            LevelFile::trim(c.before.substr(c.tornAt + (c.before.rfind(bom, 0) == 0 ? 3 : 0))))
            << c.what;
        EXPECT_EQ(log.count("LEVELS: " + dataPath() + ": the text after the last ';' (at byte " +
                            std::to_string(c.tornAt) + ") is no whole record; kept in " +
                            dataPath() + ".torn-1"),
                  1u)
            << c.what;
    }
    // A second torn tail never replaces the first one kept.
    writeFile(dataPath(), one + ";\n{");
    store->SaveLevel(3);
    // This is still the text kept by the last case of the loop above, which ended without removing
    // it.
    EXPECT_EQ(readFile(dataPath() + ".torn-1"), torn);
    EXPECT_EQ(readFile(dataPath() + ".torn-2"), "{");
    // Whitespace after the last record is no torn record: the bytes are the append's.
    writeFile(dataPath(), one + ";\r\n\r\n");
    store->SaveLevel(3);
    EXPECT_EQ(dataText(), one + ";\r\n\r\n" + mine + ";\n");
    EXPECT_FALSE(std::filesystem::exists(dataPath() + ".torn-3"));
}

// Save and Overwrite follow one rule: a file that is not writable is refused and left as it
// was, a symbolic link is written through to its target and stays a link. Run as a user whom
// permissions bind (root passes them by).
TEST_F(LevelStore, SaveAndOverwriteAgreeOnPermissionsAndLinks) {
    namespace fs = std::filesystem;
    layOut(kLayout);
    const std::string one = recordOf(levelOf(1, 5, kLayout));
    const std::string mine1 = recordOf(levelOf(1, 9.5f, kLayout));
    const std::string mine2 = recordOf(levelOf(2, 9.5f, kLayout));
    const std::string real = root / "real.json";
    const std::string folder = root / "shut";
    struct Case {
        const char* what;
        std::function<void()> make;  // leaves the level file at dataPath() holding `one`
        std::string file;            // where the records really are
        bool written;
    };
    auto plain = [&] { writeFile(dataPath(), one + ";\n"); };
    // `to` becomes the link's own text. A relative one is resolved from the folder of the link,
    // three levels below the root, so "../../../real.json" reaches the same file as the absolute
    // path.
    auto linkTo = [&](const std::string& to) {
        writeFile(real, one + ";\n");
        fs::create_symlink(to, dataPath());
    };
    const Case cases[] = {
        {"writable file", plain, dataPath(), true},
        {"read-only file",
         [&] {
             plain();
             fs::permissions(dataPath(), fs::perms::owner_read | fs::perms::group_read |
                                             fs::perms::others_read);
         },
         dataPath(), false},
        {"link", [&] { linkTo(real); }, real, true},
        {"relative link", [&] { linkTo("../../../real.json"); }, real, true},
        {"link to a link",
         [&] {
             linkTo(real);
             // Renaming moves the link itself and not its target, which gives the chain level
             // file, hop.json, real.json.
             fs::rename(dataPath(), root / "hop.json");
             fs::create_symlink(root / "hop.json", dataPath());
         },
         real, true},
        {"link to a read-only file",
         [&] {
             linkTo(real);
             fs::permissions(real, fs::perms::owner_read);
         },
         real, false},
        {"link into a folder that cannot be written",
         [&] {
             fs::create_directory(folder);
             writeFile(folder + "/in.json", one + ";\n");
             fs::create_symlink(folder + "/in.json", dataPath());
             // The file inside can still be read, but no new file can be created next to it. Both
             // commands are expected to refuse this rather than fail halfway.
             fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
         },
         folder + "/in.json", false},
    };
    for (const char* command : {"save", "overwrite"}) {
        for (const Case& c : cases) {
            // Clears what the previous case left. Removing a link leaves its target alone, so all
            // three names are listed.
            for (const std::string& p : {dataPath(), real, root / "hop.json"}) fs::remove(p);
            if (fs::exists(folder)) {
                // The last case took away the write permission, and without it the folder's
                // contents cannot be deleted.
                fs::permissions(folder, fs::perms::owner_all);
                fs::remove_all(folder);
            }
            c.make();
            const bool isLink = fs::is_symlink(dataPath());
            if (geteuid() == 0) {  // the author owns the project
                (void)lchown(root.path().c_str(), 65534, 65534);
                // lchown changes a link itself instead of following it; targets lie inside the
                // root too and get their own turn in this walk. Without the change of owner, the
                // child would face files belonging to root and even the writable cases would be
                // refused.
                for (const auto& entry : fs::recursive_directory_iterator(root.path()))
                    (void)lchown(entry.path().c_str(), 65534, 65534);
            }
            // The command runs in a child process, so what it changes reaches this test through
            // the files, the exit status and the returned text, not through the store object.
            const test_support::ChildResult r = test_support::runUnprivileged([&] {
                if (std::string(command) == "save")
                    store->SaveLevel(2);
                else
                    store->OverwriteLevel(1);
                return std::string("written");
            });
            // A refused command leaves the old record alone. A save of level 2 appends behind it,
            // while an overwrite of level 1 puts the scene's record in its place.
            const std::string expected = !c.written ? one + ";\n"
                                         : std::string(command) == "save"
                                             ? one + ";\n" + mine2 + ";\n"
                                             : mine1 + ";\n";
            EXPECT_EQ(r.status, c.written ? 0 : 1) << command << ", " << c.what << ": " << r.text;
            if (!c.written) {
                // The message names the path of the level file even where a link leads elsewhere.
                EXPECT_NE(r.text.find(dataPath() + ": cannot"), std::string::npos)
                    << command << ", " << c.what << ": " << r.text;
            }
            EXPECT_EQ(readFile(c.file), expected) << command << ", " << c.what;
            EXPECT_EQ(fs::is_symlink(dataPath()), isLink) << command << ", " << c.what;
            // Looks in the folder of the real file, not of the link, for temporary files left
            // behind, after refusals as well as after successes.
            for (const auto& entry : fs::directory_iterator(fs::path(c.file).parent_path()))
                EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos)
                    << command << ", " << c.what << ": " << entry.path();
        }
    }
}

// Two editors and a script saving into one level file at the same moment: every save lands,
// since each writer waits its turn and rewrites the file as it is then, not as it was read.
TEST_F(LevelStore, WritersAtTheSameMomentLoseNoSave) {
    layOut(kLayout);
    writeFile(dataPath(), recordOf(levelOf(1, 5, kLayout)) + ";\n");
    constexpr int kSaves = 12;
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    std::vector<pid_t> writers;
    for (int writer = 0; writer < 3; ++writer) {
        // Each child gets its own copy of the store and scene, so the level file is what they
        // share and contend for.
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // A child must drop its copy of the write end: the read below reports the end of input
            // only when no process holds one, so a kept copy would block it for good.
            close(gate[1]);
            char go;
            int ok = read(gate[0], &go, 1) == 0 ? 0 : 1;  // all start when the gate closes
            try {
                for (int i = 0; i < kSaves; ++i) {
                    // Writers 0 and 1 save levels 100 to 111 and 200 to 211, so no number is used
                    // twice. The third rewrites level 1 over and over, which would drop fresh
                    // appends if it worked from an old copy.
                    if (writer < 2)
                        store->SaveLevel(100 * (writer + 1) + i);
                    else
                        store->OverwriteLevel(1);
                }
            } catch (...) {
                ok = 1;
            }
            // Leaves without running destructors; a normal return would let the child delete the
            // scratch folder under the others and go on running tests.
            _exit(ok);
        }
        writers.push_back(pid);
    }
    close(gate[0]);
    // Closing the parent's write end, the last one open, releases the waiting children together.
    close(gate[1]);
    for (pid_t pid : writers) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::map<int, int> saved;
    const LevelPieces pieces = LevelFile::split(dataText());
    for (size_t i = 0; i < LevelFile::recordCount(pieces); ++i)
        ++saved[LevelFile::readRecord(pieces[i], i + 1, pieces.offset(i)).levelNumber];
    // 25 numbers, each found once: level 1 plus 12 from each saving writer. A lost save would
    // leave a number out, and a doubled one would count 2.
    std::map<int, int> expected{{1, 1}};
    for (int i = 0; i < kSaves; ++i) expected[100 + i] = expected[200 + i] = 1;
    EXPECT_EQ(saved, expected);
}

TEST_F(LevelStore, OverwriteLevelReplacesInPlaceAndNormalisesTheFile) {
    layOut(kLayout);
    const std::string a = recordOf(levelOf(1, 5, {clockAt(0, 0, true), clockAt(1, 1)}));
    const std::string b = recordOf(levelOf(2, 6, {clockAt(0, 1, true), clockAt(1, 2)}));
    const std::string c = recordOf(levelOf(3, 7, {clockAt(0, 2, true), clockAt(1, 3)}));
    const std::string b2 = recordOf(levelOf(2, 8, {clockAt(2, 1, true), clockAt(3, 2)}));
    const std::string mine = recordOf(levelOf(2, 9.5f, kLayout));
    struct Case {
        const char* what;
        std::string before;
        int number;
        std::string after;
    };
    // The whole file is rewritten with ";\n" after each record, even when the number is not found.
    // A complete record without its final ';' counts as torn text: it leaves the file and is kept
    // aside.
    const std::vector<Case> cases = {
        {"CR LF", a + ";\r\n" + b + ";\r\n" + c + ";\r\n", 2, a + ";\n" + mine + ";\n" + c + ";\n"},
        {"LF, records out of order", c + ";\n" + b + ";\n" + a + ";\n", 2,
         c + ";\n" + mine + ";\n" + a + ";\n"},
        {"only the first of two", b + ";\n" + b2 + ";\n", 2, mine + ";\n" + b2 + ";\n"},
        {"text after the last ';'", a + ";\n" + b + ";\n" + c, 2, a + ";\n" + mine + ";\n"},
        {"spaces and blank lines", " " + a + " ;\n\n" + b + "\t;", 2, a + ";\n" + mine + ";\n"},
        {"number not in the file", a + ";\r\n" + b + ";\r\n", 9, a + ";\n" + b + ";\n"},
        {"empty file", "", 9, ""},
    };
    int picture = 0;
    setPictureWriter([&picture](int, int, const std::string&, std::string*) {
        ++picture;
        return true;
    });
    for (const Case& k : cases) {
        writeFile(dataPath(), k.before);
        // A new capture per case, so the count further down covers this one call.
        levels_test::LogCapture log;
        store->OverwriteLevel(k.number);
        EXPECT_EQ(dataText(), k.after) << k.what;
        // The overwrite merely requests the picture; the step brings the end of the frame at which
        // it is made.
        runtime.step(0.02f);
        EXPECT_EQ(picture, 1) << k.what << ": the picture is taken every time";
        picture = 0;
        if (std::string(k.what) == "text after the last ';'") {
            EXPECT_EQ(
                log.count("LEVELS: " + dataPath() + ": the text after the last ';' (at byte " +
                          std::to_string(a.size() + b.size() + 4) +
                          ") is no whole record; kept in " + dataPath() + ".torn-1"),
                1u);
            EXPECT_EQ(readFile(dataPath() + ".torn-1"), c);
        }
    }
}

TEST_F(LevelStore, OverwriteLevelLeavesTheFileWhenItCannotReadIt) {
    layOut(kLayout);
    const std::string broken = recordOf(levelOf(1, 5, kLayout)) + ";\n{\"levelNumber\":;\n" +
                               recordOf(levelOf(3, 5, kLayout)) + ";\n";
    writeFile(dataPath(), broken);
    // The damage is in the second record and the request is for the third. Nothing may be written
    // unless the whole file can be read, as the rewrite would otherwise lose the part it did not
    // understand.
    EXPECT_THROW(store->OverwriteLevel(3), LevelFileError);
    EXPECT_EQ(dataText(), broken);

    std::filesystem::remove(dataPath());
    // Unlike SaveLevel, an overwrite does not create a missing file.
    EXPECT_THROW(store->OverwriteLevel(3), engine::FileError);
    EXPECT_FALSE(std::filesystem::exists(dataPath()));
}

TEST_F(LevelStore, LoadLevelReplacesTheClocksAndShowsTheStarTime) {
    FakeEditor& editor = addEditor();
    const LevelData level =
        levelOf(6, 14.0f, {clockAt(-2, -2), clockAt(2, 2, true, ClockType::SPEED_DOWN)});
    writeFile(dataPath(), recordOf(levelOf(5, 1, kLayout)) + ";\r\n" + recordOf(level) + ";\r\n");
    // Three clocks stand in the scene before a level of two is loaded, so leftovers would show in
    // the comparison.
    layOut(kLayout);

    ASSERT_TRUE(store->LoadLevel(6));
    EXPECT_EQ(sceneClocks(), level.listClockData);
    EXPECT_EQ(LevelManager::CurrentLoadedLevelData, level);
    EXPECT_EQ(editor.shownStarTimes, std::vector<float>{14.0f});
    EXPECT_EQ(manager->getStarTime, 9.5f) << "a load keeps the manager's star time";

    // No such record: the scene stays as it was.
    EXPECT_FALSE(store->LoadLevel(7));
    EXPECT_EQ(sceneClocks(), level.listClockData);
    // A failed load clears the current level, whereas the bare lookup LoadLevelData keeps it, as
    // LookupKeepsTheLastMatch shows.
    EXPECT_FALSE(LevelManager::CurrentLoadedLevelData);
    EXPECT_EQ(editor.shownStarTimes.size(), 1u);

    // A broken record on the way: reported, the scene stays.
    writeFile(dataPath(), "{oops;\n" + recordOf(level) + ";\n");
    // The wanted record is intact, but the broken one stands before it and stops the search.
    EXPECT_THROW(store->LoadLevel(6), LevelFileError);
    EXPECT_EQ(sceneClocks(), level.listClockData);
}

TEST_F(LevelStore, ClearSceneRemovesEveryClockAtOnce) {
    layOut(kLayout);
    ASSERT_EQ(sceneClocks().size(), 3u);
    store->ClearScene();
    // No frame is stepped in between: the clocks must be gone when the call returns, since a save
    // or a new layout may follow directly.
    EXPECT_TRUE(sceneClocks().empty());
    EXPECT_TRUE(runtime.scene().findAll<ClockController>(true).empty());
    EXPECT_NE(runtime.scene().findObject("GameManager"), nullptr);
}

TEST_F(LevelStore, AllowSaveLevelWantsTwoClocksAndOneShooter) {
    struct Case {
        std::vector<ClockData> clocks;
        bool allowed;
    };
    // Covers both sides of each limit: none or one clock is too few, and two clocks pass only with
    // a shooter. Two shooters among three clocks are refused, one among three is accepted.
    const std::vector<Case> cases = {
        {{}, false},
        {{clockAt(0, 0, true)}, false},
        {{clockAt(0, 0, true), clockAt(1, 1)}, true},
        {{clockAt(0, 0), clockAt(1, 1)}, false},
        {{clockAt(0, 0, true), clockAt(1, 1, true), clockAt(2, 2)}, false},
        {kLayout, true},
    };
    for (const Case& c : cases) {
        store->ClearScene();
        layOut(c.clocks);
        EXPECT_EQ(store->AllowSaveLevel(), c.allowed) << c.clocks.size() << " clocks";
    }
}

TEST_F(LevelStore, CountsAndStarTimesOfTheFile) {
    writeFile(dataPath(), "");
    EXPECT_EQ(store->GetTotalLevelNumber(), 0);
    EXPECT_EQ(store->GetStarTimeOfLevel(1), 0.0f);
    // The third record has no ';' and is not counted, so the total is 2. Level 2 gets 4.5 from its
    // first record, not 1.0 from the unfinished one.
    writeFile(dataPath(), "\xEF\xBB\xBF" + recordOf(levelOf(2, 4.5f, kLayout)) + ";\r\n" +
                              recordOf(levelOf(1, 8.0f, kLayout)) + ";\r\n" +
                              recordOf(levelOf(2, 1.0f, kLayout)));
    EXPECT_EQ(store->GetTotalLevelNumber(), 2);
    EXPECT_EQ(store->GetStarTimeOfLevel(2), 4.5f);
    EXPECT_EQ(store->GetStarTimeOfLevel(1), 8.0f);
    // An unknown level gives 0, which a caller cannot tell from a stored star time of 0.
    EXPECT_EQ(store->GetStarTimeOfLevel(3), 0.0f);
    std::filesystem::remove(dataPath());
    // A missing file is an error, while the empty file above simply holds 0 levels.
    EXPECT_THROW(store->GetTotalLevelNumber(), engine::FileError);
}

TEST_F(LevelStore, LookupKeepsTheLastMatch) {
    const LevelPieces pieces = LevelFile::split(recordOf(levelOf(1, 2, kLayout)) + ";" +
                                                recordOf(levelOf(2, 3, kLayout)) + ";");
    EXPECT_EQ(LevelManager::LoadLevelData(2, pieces)->getStarTime, 3.0f);
    EXPECT_EQ(LevelManager::CurrentLoadedLevelData->levelNumber, 2);
    EXPECT_FALSE(LevelManager::LoadLevelData(5, pieces));
    EXPECT_EQ(LevelManager::CurrentLoadedLevelData->levelNumber, 2)
        << "a miss keeps the last match";
}

TEST_F(LevelStore, ThePictureIsTakenAtTheEndOfTheFrameWithTheStarWidgetsHidden) {
    FakeEditor& editor = addEditor();
    struct Call {
        int width, height;
        std::string path;
        bool widgetsShown;
    };
    std::vector<Call> calls;
    setPictureWriter([&](int w, int h, const std::string& path, std::string*) {
        // Notes the state of the widgets at the moment of writing, which the checks after the step
        // could no longer see.
        calls.push_back({w, h, path, editor.widgetsShown});
        return true;
    });
    store->TakeScreenshot(12);
    EXPECT_FALSE(editor.widgetsShown);
    EXPECT_TRUE(calls.empty()) << "rendered only at the end of the frame";
    runtime.step(0.02f);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].width, 213);
    EXPECT_EQ(calls[0].height, 378);
    EXPECT_EQ(calls[0].path, root / "Assets/_Zendrival/Screenshots/12.png");
    EXPECT_FALSE(calls[0].widgetsShown);
    EXPECT_TRUE(editor.widgetsShown);
    // The writer in this test touches no disk, so the folder has to be made before the writer is
    // called.
    EXPECT_TRUE(std::filesystem::is_directory(root / "Assets/_Zendrival/Screenshots"));
}

TEST_F(LevelStore, APictureThatCannotBeMadeIsLoggedAndTheWidgetsComeBack) {
    FakeEditor& editor = addEditor();
    struct Case {
        const char* what;
        PictureCall::Write writer;
        std::string logged;
    };
    // An empty function stands for no writer at all. The three failures take different ways out: a
    // missing service, a false result with a reason, and an exception that must not escape from
    // step().
    const std::vector<Case> cases = {
        {"no renderer", nullptr, "no picture renderer is set"},
        {"writer fails",
         [](int, int, const std::string&, std::string* why) {
             *why = "3.png: 0 x 0 is no size";
             return false;
         },
         "could not be written: 3.png: 0 x 0 is no size"},
        {"renderer throws",
         [](int, int, const std::string&, std::string*) -> bool {
             throw std::runtime_error("no GL");
         },
         "LEVELS: no GL"},
    };
    for (const Case& c : cases) {
        if (c.writer)
            setPictureWriter(c.writer);
        else
            runtime.services().set<engine::PictureWriter>(nullptr);
        levels_test::LogCapture log;
        store->TakeScreenshot(3);
        runtime.step(0.02f);
        EXPECT_EQ(log.count(c.logged), 1u) << c.what;
        EXPECT_TRUE(editor.widgetsShown) << c.what;
    }
}

TEST_F(LevelStore, AuthoringNeedsAGameManager) {
    runtime.scene().destroyImmediate(manager->object());
    EXPECT_THROW(store->SaveLevel(1), std::logic_error);
    // The data file is missing as well, yet the error expected is the one about the manager, so
    // that check comes first.
    EXPECT_THROW(store->LoadLevel(1), std::logic_error);
    EXPECT_FALSE(std::filesystem::exists(dataPath()));
}
