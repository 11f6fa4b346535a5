// The authoring tool on the editor scene: undo and redo, the draft across reloads, the live
// proof on its worker thread.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <utility>

#include "editor/AuthoringTool.h"
#include "editor/EditorSession.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "gameplay/ClockController.h"
#include "gameplay/GameArt.h"
#include "levels/LevelFile.h"
#include "scenes/GameField.h"
#include "scenes/LevelEditorScene.h"
#include "screens/LevelEditorUI.h"
#include "session/GameSession.h"
#include "tests/testkit/GameRun.h"
#include "tests/testkit/TestSupport.h"
#include "tools/DraftSolver.h"
#include "tools/SolverBot.h"

namespace {

// Frame counts in the tests read as time through this step: 30 steps are half a second, 60 * 20
// steps are twenty seconds.
constexpr float kDt = 1.0f / 60.0f;

/// A headless run of the editor scene as the program makes it.
class Editor : public ::testing::Test {
  protected:
    // The session starts here, so each test body begins with a running editor scene and an empty
    // draft.
    Editor() : session(options(), nullptr, DraftSolver::solve) { session.start(); }
    static RunOptions options() {
        RunOptions o;
        o.headless = true;
        o.scene = LevelEditorScene::kName;
        return o;
    }
    engine::Runtime& rt() { return session.runtime(); }
    // Each call makes a new tool, yet undo reaches changes made through earlier ones: the draft
    // and its history must live beyond the tool object, and these tests rely on that.
    AuthoringTool tool() { return AuthoringTool(rt()); }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) rt().step(kDt);
    }
    /// The scene's clocks as records, in scene order.
    std::vector<ClockData> sceneClocks() {
        std::vector<ClockData> out;
        for (ClockController* c : rt().scene().findAll<ClockController>())
            out.push_back(c->toClockData());
        return out;
    }
    // This is a reference into the session and follows later changes. A test that needs the draft
    // as it was must copy it.
    const std::vector<ClockData>& draft() { return session.editor().draft.listClockData; }

    GameSession session;
};

// Five changes are made, all five are undone, then three are redone. After that the star time and
// the removal are still waiting to be redone, which gives the new change at the end something to
// forget.
TEST_F(Editor, UndoAndRedoStepThroughEveryChangeAndTheSceneFollows) {
    ASSERT_TRUE(tool().place(clockAt(0.0f, -1.5f, true)).ok);
    ASSERT_TRUE(tool().place(clockAt(1.0f, 1.0f)).ok);
    ASSERT_TRUE(tool().move(1, {-1.0f, 2.0f}).ok);
    ASSERT_TRUE(tool().setStarTime(7.0f).ok);
    // Removing index 0 takes the shooting clock and moves the other one down to index 0. Undo
    // therefore has to restore the place in the list as well as the record.
    ASSERT_TRUE(tool().remove(0).ok);
    EXPECT_EQ(sceneClocks(), draft());
    ASSERT_EQ(draft().size(), 1u);

    EXPECT_TRUE(tool().undo().ok);  // the removal
    ASSERT_EQ(draft().size(), 2u);
    EXPECT_TRUE(draft()[0].isShootingClock);
    EXPECT_TRUE(tool().undo().ok);  // the star time
    // 10 is the star time the draft had before the test set it to 7.
    EXPECT_EQ(session.editor().draft.getStarTime, 10.0f);
    EXPECT_TRUE(tool().undo().ok);  // the move
    EXPECT_EQ(draft()[1].position, (engine::Vec2{1.0f, 1.0f}));
    EXPECT_EQ(sceneClocks(), draft());
    // The two undos left are the two placements, which bring the draft back to empty. A sixth undo
    // has nothing to take back and must report that.
    EXPECT_TRUE(tool().undo().ok);
    EXPECT_TRUE(tool().undo().ok);
    EXPECT_TRUE(draft().empty());
    EXPECT_TRUE(sceneClocks().empty());
    EXPECT_FALSE(tool().undo().ok);

    // The three redos replay the two placements and the move, in the order they were first made.
    EXPECT_TRUE(tool().redo().ok);
    EXPECT_TRUE(tool().redo().ok);
    EXPECT_TRUE(tool().redo().ok);
    EXPECT_EQ(draft()[1].position, (engine::Vec2{-1.0f, 2.0f}));
    EXPECT_EQ(sceneClocks(), draft());
    // A new change forgets what could be redone.
    ASSERT_TRUE(tool().markShooting(1).ok);
    // Had the history been kept, this redo would have set the star time to 7.
    EXPECT_FALSE(tool().redo().ok);
    // Marking clock 1 also unmarks clock 0, so the draft still has one shooting clock.
    EXPECT_FALSE(draft()[0].isShootingClock);
    EXPECT_TRUE(draft()[1].isShootingClock);
}

TEST_F(Editor, ClocksStandStillWhileEditing) {
    // Both clocks get a last argument well above zero, so hands that ran during editing would have
    // left z = 0 by the time they are checked.
    ASSERT_TRUE(tool().place(clockAt(0.0f, -1.5f, true, ClockType::NORMAL, 300.0f)).ok);
    ASSERT_TRUE(tool().place(clockAt(1.0f, 1.0f, false, ClockType::NORMAL, 300.0f)).ok);
    step(30);
    for (ClockController* c : rt().scene().findAll<ClockController>()) {
        // The arrow shows on the shooting clock alone, while both hands are checked on every
        // clock, including the hidden arrow.
        EXPECT_EQ(c->arrow->activeSelf(), c->isShootingClock);
        EXPECT_EQ(c->arrow->localEulerAngles().z, 0.0f);
        EXPECT_EQ(c->other->localEulerAngles().z, 0.0f);
    }
    engine::Button* shoot = rt().scene().find<LevelEditorUI>(true)->btnShoot.get();
    EXPECT_FALSE(shoot->object().activeInHierarchy());
}

TEST_F(Editor, ATestPlaysTheDraftAndRetryAndEditBringItBack) {
    ASSERT_TRUE(tool().place(clockAt(0.0f, -1.5f, true, ClockType::NORMAL, 120.0f)).ok);
    ASSERT_TRUE(tool().place(clockAt(1.2f, 0.5f, false, ClockType::WALL)).ok);
    // This has to be a copy: draft() refers to the live list, and comparing that list with itself
    // later would prove nothing.
    const std::vector<ClockData> laidOut = draft();
    tool().startTest();
    SolverBot bot(60.0);
    // The hook holds the bot by reference, so it must not run after the bot is gone.
    rt().setInputHook([&bot](engine::Runtime& r) { bot.step(r); });
    LevelEditorUI* ui = nullptr;
    // The limit is 1200 steps, twenty seconds of play, so a test that never reaches a verdict
    // fails instead of hanging. The loop ends at the first frame that shows one.
    for (int i = 0; i < 60 * 20; ++i) {
        step();
        ui = rt().scene().find<LevelEditorUI>();
        if (ui->verdictShown()) break;
    }
    // With the bot still attached, the retried test would be played again and the clocks could
    // change before they are compared.
    rt().setInputHook(nullptr);
    ASSERT_TRUE(ui && ui->verdictShown());
    EXPECT_EQ(ui->txtLevelComplete->text, "PASSED WITH STAR!");
    // Winning has emptied the scene, so the clocks seen after the retry can only have been made
    // again from the stored draft.
    EXPECT_TRUE(sceneClocks().empty());

    ASSERT_TRUE(engine::UiSystem::press(rt().scene(), *ui->btnRetry));
    // The press is followed by one frame before the scene is looked at, and the same goes for the
    // return to editing below.
    step();
    EXPECT_EQ(sceneClocks(), laidOut);
    EXPECT_FALSE(rt().scene().find<LevelEditorUI>()->verdictShown());

    tool().backToEdit();
    step();
    EXPECT_EQ(session.editor().mode, EditorSession::Mode::Edit);
    EXPECT_EQ(sceneClocks(), laidOut);
    // Playing and retrying must not write back into the draft: it still equals the copy taken
    // before the test.
    EXPECT_EQ(draft(), laidOut);
}

TEST_F(Editor, NewClocksGoToFreePlacesInViewAndEditsShowAtOnceAsTheFileKeepsThem) {
    const engine::Camera* camera = engine::Camera::main(rt().scene());
    ASSERT_NE(camera, nullptr);
    for (int i = 0; i < 8; ++i) {
        // The place is asked for anew each round, so every answer has to take account of the
        // clocks placed before it. The scale given here must match the one set on the clock below,
        // or the room found would be for another size.
        const engine::Vec2 at = tool().freePlace(0.6f);
        ClockData c = clockAt(at.x, at.y, i == 0);
        c.scale = {0.6f, 0.6f};
        ASSERT_TRUE(tool().place(c).ok);
    }
    for (size_t i = 0; i < draft().size(); ++i) {
        // Viewport coordinates run from 0 to 1 across the view, so the strict bounds below put
        // each clock's centre inside it.
        const engine::Vec3 v =
            camera->worldToViewport({draft()[i].position.x, draft()[i].position.y, 0.0f});
        EXPECT_TRUE(v.x > 0.0f && v.x < 1.0f && v.y > 0.0f && v.y < 1.0f) << "clock " << i + 1;
        // Starting j below i compares each pair once. Two clocks of scale 0.6 have half sizes that
        // add up to kClockSize * 0.6, the least distance their centres may have.
        for (size_t j = 0; j < i; ++j)
            EXPECT_GE((draft()[i].position - draft()[j].position).length(),
                      GameArt::kClockSize * 0.6f)
                << "clocks " << j + 1 << " and " << i + 1 << " overlap";
    }

    // The star label on the field follows the draft's star time at once.
    LevelEditorUI* ui = rt().scene().find<LevelEditorUI>(true);
    // No frame is stepped between the change and the checks, so the label must be updated by the
    // call itself. A whole number shows without decimals.
    ASSERT_TRUE(tool().setStarTime(7.0f).ok);
    EXPECT_EQ(ui->txtGetStarTime->text, "7");
    EXPECT_TRUE(ui->txtGetStarTime->object().activeSelf());
    // A star time of zero hides the label instead of showing "0".
    ASSERT_TRUE(tool().setStarTime(0.0f).ok);
    EXPECT_FALSE(ui->txtGetStarTime->object().activeSelf());

    // Positions and scales are kept to a thousandth, so the file holds what was meant.
    ASSERT_TRUE(tool().move(1, {1.5500001f, -0.30000001f}).ok);
    ClockData c = draft()[2];
    // 0.45000002f is one float step above 0.45f, as 1.5500001f is above 1.55f, so an unrounded
    // value would fail the exact comparisons below.
    c.scale = {0.45000002f, 0.45000002f};
    ASSERT_TRUE(tool().set(2, c).ok);
    EXPECT_EQ(draft()[1].position, (engine::Vec2{1.55f, -0.3f}));
    const std::string record = LevelFile::writeRecord(session.editor().draft);
    // The closing brace in the searched text matters: it shows that no further digits follow -0.3.
    EXPECT_NE(record.find("\"x\":1.55,\"y\":-0.3}"), std::string::npos) << record;
    EXPECT_NE(record.find("\"scale\":{\"x\":0.45,\"y\":0.45}"), std::string::npos) << record;

    // Clocks are named by number from 1, as the panel and the proof name them.
    EXPECT_EQ(tool().remove(0).message, "removed clock 1");
    // Indices count from 0 and messages from 1, so index 40 is reported as clock 41. Seven clocks
    // are left at this point.
    EXPECT_EQ(tool().remove(40).message, "there is no clock 41");
}

// The record and its picture are one: a save or overwrite whose picture cannot be written at
// the end of its frame puts the level file back as it was (none, when there was none) and says
// so in the panel's status.
TEST(EditorStore, ASaveWhosePictureFailsLeavesTheLevelFileAsItWas) {
    // The folder is declared before the session, so it is destroyed after it and outlives anything
    // the session still does with its files.
    test_support::TempDir dir;
    const std::string levels = dir / "levels.json", pictures = dir / "pictures";
    RunOptions o;
    o.headless = true;
    o.scene = LevelEditorScene::kName;
    o.editFile = levels;
    o.editPictures = pictures;
    GameSession session(o);
    session.start();
    engine::Runtime& rt = session.runtime();
    EditorSession& editor = session.editor();
    AuthoringTool(rt).place(clockAt(0.0f, -1.5f, true));
    AuthoringTool(rt).place(clockAt(1.2f, 0.5f, false, ClockType::WALL));
    // A plain file at the folder's path makes every picture write fail, while the level file
    // beside it can still be written. Whatever stood there before is removed first, folder or
    // file.
    auto breakPictures = [&] {
        std::filesystem::remove_all(pictures);
        test_support::writeFile(pictures, "a file where the picture folder should be");
    };

    breakPictures();
    ASSERT_TRUE(AuthoringTool(rt).save(true, true).ok);  // the record is written...
    rt.step(kDt);                                        // ...and its picture fails
    // There was no level file before this save, so putting things back means removing the one just
    // written.
    EXPECT_FALSE(std::filesystem::exists(levels));
    EXPECT_NE(editor.status.find("not saved: "), std::string::npos) << editor.status;
    EXPECT_NE(editor.status.find("the level file is as it was"), std::string::npos)
        << editor.status;
    // A failed save must not leave the editor believing that it is working on a stored level.
    EXPECT_FALSE(editor.loadedLevel);

    // Only the blocking file is removed. The save has to create the picture folder itself before
    // it can write 1.png.
    std::filesystem::remove(pictures);
    ASSERT_TRUE(AuthoringTool(rt).save(true, true).ok);
    rt.step(kDt);
    EXPECT_TRUE(std::filesystem::exists(pictures + "/1.png"));
    EXPECT_EQ(editor.status.find("not saved"), std::string::npos) << editor.status;
    ASSERT_EQ(editor.loadedLevel, 1);

    breakPictures();
    const std::string before = test_support::readFile(levels);
    // The draft must differ from the stored level, or overwriting level 1 could write the same
    // bytes and the check that the file changed would fail.
    AuthoringTool(rt).move(1, {-1.0f, 1.0f});
    struct Case {
        const char* name;
        std::function<AuthoringTool::Result()> store;
        const char* refusal;
    };
    // Both cases run against the same broken picture folder and the same starting file, which
    // works because each one has to restore that file before the next begins.
    const Case cases[] = {
        {"save", [&] { return AuthoringTool(rt).save(true, true); }, "not saved: "},
        {"overwrite", [&] { return AuthoringTool(rt).overwrite(1, true, true); },
         "level 1 not overwritten: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.store().ok);
        // This shows that the record really reached the file. Without it, a store that wrote
        // nothing would also pass the comparison after the frame.
        EXPECT_NE(test_support::readFile(levels), before);
        rt.step(kDt);
        EXPECT_EQ(test_support::readFile(levels), before);
        // Position 0 means the status starts with the refusal, not merely contains it.
        EXPECT_EQ(editor.status.find(c.refusal), 0u) << editor.status;
        EXPECT_NE(editor.status.find("picture folder"), std::string::npos) << editor.status;
        EXPECT_NE(editor.status.find("the level file is as it was"), std::string::npos)
            << editor.status;
        // Level 1 was loaded before the failure and stays loaded, whichever way of storing failed.
        EXPECT_EQ(editor.loadedLevel, 1);
    }
}

// The default of 10 is the star time an untouched editor draft has.
LevelData draftOf(std::vector<ClockData> clocks, float starTime = 10.0f) {
    return makeLevel(0, starTime, clocks);
}

TEST(LiveProof, FindsTheRouteOfASolvableDraftAndNoneForAnUnsolvableOne) {
    DraftProof proof(DraftSolver::solve);
    proof.request(draftOf({clockAt(0.0f, -2.0f, true, ClockType::NORMAL, 150.0f),
                           clockAt(0.0f, 1.0f), clockAt(-1.5f, 2.5f)}));
    ProofResult solvable = proof.wait();
    ASSERT_TRUE(solvable.solvable()) << solvable.summary();
    // Two targets take two shots. Each shot starts from the clock the one before it hit, which is
    // why the first shot's end must equal the second one's start.
    ASSERT_EQ(solvable.route.size(), 2u);
    EXPECT_EQ(solvable.route[0].from, (engine::Vec2{0.0f, -2.0f}));
    EXPECT_TRUE(solvable.route[1].hit);
    EXPECT_EQ(solvable.route[0].to, solvable.route[1].from);
    // The suggestion leaves a player at least half a second more than the route itself takes.
    EXPECT_GE(solvable.suggestedStarTime, solvable.routeTime + 0.5);
    EXPECT_EQ(solvable.humanPlays, DraftSolver::kHumanPlays);
    // Searching backwards from position 0 can only match at the start, so this tests a prefix.
    EXPECT_EQ(solvable.summary().rfind("solvable in 2 shots, route ", 0), 0u);

    // A still arrow pointing up at nothing.
    proof.request(
        draftOf({clockAt(0.0f, 0.0f, true, ClockType::NORMAL, 0.0f), clockAt(1.5f, -2.0f)}));
    ProofResult none = proof.wait();
    EXPECT_FALSE(none.solvable());
    EXPECT_EQ(none.summary().rfind("no route found", 0), 0u) << none.summary();

    proof.request(draftOf({clockAt(0.0f, 0.0f, false), clockAt(1.5f, -2.0f)}));
    // A draft without a shooting clock cannot be played at all and gets its own verdict, apart
    // from a playable draft with no route.
    EXPECT_EQ(proof.wait().verdict, ProofResult::Verdict::Invalid);
}

TEST(LiveProof, TheNextChangeCancelsTheCheckInProgress) {
    // The solver wrapper below captures both by reference, so they are declared before the proof
    // and outlive it.
    std::atomic<int> started{0};
    std::atomic<bool> changed{false};
    DraftProof proof([&](const LevelData& draft, const std::function<bool()>& cancelled) {
        // Counted before the solver is entered, so the test thread can see that the first check
        // has begun while that check is still held.
        ++started;
        // Each check holds at its first look until the change has come, so that the change
        // lands while the first one is in progress however the threads are scheduled.
        // (The solver may look from threads of its own: the flag is atomic.)
        std::atomic<bool> firstLook{true};
        // Only the first look of each check waits. Later looks pass straight to the proof's own
        // cancel test, so once released the solver behaves as usual.
        return DraftSolver::solve(draft, [&]() {
            if (firstLook.exchange(false))
                while (!changed.load()) std::this_thread::yield();
            return cancelled();
        });
    });
    // Twelve clocks on the game's grid points: the route and the human model's plays, many
    // seconds of game play to check.
    LevelData big = draftOf({});
    const std::vector<engine::Vec2> points = GameField::gridPositions();
    for (size_t i = 0; i < 12; ++i) {
        // The last argument cycles with i % 7: 60 for the first clock, 150 for the seventh, and 60
        // again for the eighth.
        ClockData c = clockAt(points[(i * 7) % points.size()].x, points[(i * 7) % points.size()].y,
                              i == 0, ClockType::NORMAL, 60.0f + 15.0f * static_cast<float>(i % 7));
        c.scale = {0.5f, 0.5f};
        big.listClockData.push_back(c);
    }
    proof.request(big);
    while (started.load() == 0) std::this_thread::yield();
    proof.request(
        draftOf({clockAt(0.0f, -2.0f, true, ClockType::NORMAL, 150.0f), clockAt(0.0f, 1.0f)}));
    // The flag is raised only after the second request is in. Raised earlier, it would let the
    // first check run on before there was anything to cancel it.
    changed = true;
    EXPECT_TRUE(proof.pending());
    const ProofResult latest = proof.wait();
    EXPECT_TRUE(latest.solvable()) << latest.summary();
    // The second draft has a single target, hence one shot.
    EXPECT_EQ(latest.route.size(), 1u) << "the result is the second draft's";
    EXPECT_EQ(proof.cancelledRuns(), 1u) << "the first check gave up part-way";
    // One start for each request: the cancelled check is not tried again.
    EXPECT_EQ(started.load(), 2);
    EXPECT_FALSE(proof.pending());
}

}  // namespace
