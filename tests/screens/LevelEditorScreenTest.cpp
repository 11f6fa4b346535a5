/*
 * Runs the level editor scene frame by frame at a fixed 1/60 s and checks the verdict text, the
 * star countdown, Retry and the camera pan. A fixture test calls load first, then steps the
 * runtime and reads widgets through accessors that search the current scene at each call. Shots
 * come from a bot run by the input hook, which acts only while botOn is set, so a test can let
 * time pass before it allows a shot. The hint test needs the play scene instead and builds its own
 * runtime.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "gameplay/GameManager.h"
#include "scenes/GameScene.h"
#include "scenes/LevelEditorScene.h"
#include "screens/CameraMovement.h"
#include "screens/LevelEditorUI.h"
#include "tests/testkit/GameRun.h"
#include "tools/SolverBot.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

/// The editor scene in play-test with a layout, stepped at 60 frames per second; the level
/// checker's bot shoots while `botOn`.
class EditorScreen : public ::testing::Test {
  protected:
    // Can be called again within one test: it resets the GameManager statics and loads a fresh
    // scene, so nothing of the earlier round carries over.
    void load(LevelData level) {
        GameManager::resetStatics();
        LevelEditorScene::Layout layout;
        layout.level = std::move(level);
        // The builder holds its own copy of the layout because it runs after this local is gone,
        // for instance when Retry loads the scene again.
        rt.registerScene("Editor",
                         [layout](engine::Scene& s) { LevelEditorScene::build(s, layout); });
        rt.setInputHook([this](engine::Runtime& r) {
            if (botOn) bot.step(r);
        });
        rt.loadScene("Editor");
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) rt.step(kDt);
    }
    // Gives up silently after maxFrames, by default 1800 frames or 30 s of game time, so callers
    // must still assert the outcome.
    void stepUntilVerdict(int maxFrames = 60 * 30) {
        for (int i = 0; i < maxFrames && !ui().verdictShown(); ++i) step();
    }
    // Looked up at each call because a reload replaces the scene; a reference kept across Retry or
    // a second load would dangle.
    LevelEditorUI& ui() { return *rt.scene().find<LevelEditorUI>(); }
    GameManager& gm() { return *rt.scene().find<GameManager>(); }
    // A null widget counts as not shown, so an EXPECT_FALSE on this also passes when the widget
    // does not exist.
    bool shown(const engine::Component* widget) {
        return widget && widget->object().activeInHierarchy();
    }
    std::string verdict() { return ui().txtLevelComplete->text; }

    engine::Runtime rt{3};
    SolverBot bot{60.0};
    bool botOn = false;
};

// A target straight above the shooter; a fast arrow comes round to it twice a second.
LevelData above(float starTime) {
    return makeLevel(
        1, starTime,
        {clockAt(0.0f, -1.0f, true, ClockType::NORMAL, 720.0f), clockAt(0.0f, 1.5f, false)});
}

TEST_F(EditorScreen, StarTimeZeroHidesTheStarAtOnceAndPassesWithoutStar) {
    load(above(0.0f));
    step();
    EXPECT_FALSE(shown(ui().imgStar.get()));
    EXPECT_FALSE(shown(ui().txtGetStarTime.get()));
    EXPECT_TRUE(shown(ui().btnShoot.get()));
    EXPECT_FALSE(shown(ui().btnRetry.get()));
    botOn = true;
    stepUntilVerdict();
    ASSERT_TRUE(gm().passLevel);
    EXPECT_EQ(verdict(), "PASSED WITHOUT STAR!");
    EXPECT_TRUE(shown(ui().txtLevelComplete.get()));
    EXPECT_TRUE(shown(ui().btnRetry.get()));
    EXPECT_FALSE(shown(ui().btnShoot.get()));
}

TEST_F(EditorScreen, AMissedShotFailsWhateverTheTimeLeft) {
    // The target stands far to the side; the shot goes straight up as soon as shooting opens.
    load(makeLevel(
        1, 60.0f,
        {clockAt(0.0f, 0.0f, true, ClockType::NORMAL, 10.0f), clockAt(2.0f, -3.0f, false)}));
    // About 21 frames. At 10 degrees per second the arrow has turned only some 3.5 degrees by
    // then, so the shot still goes almost straight up.
    step(static_cast<int>(0.35f / kDt));
    ASSERT_TRUE(engine::UiSystem::press(rt.scene(), *ui().btnShoot));
    stepUntilVerdict();
    ASSERT_TRUE(gm().gameOver);
    // More than 50 of the 60 seconds remain, which shows that the miss ended the game and not the
    // clock.
    EXPECT_GT(ui().starTimeLeft(), 50.0f);
    EXPECT_EQ(verdict(), "FAILED!");
    // The label keeps the counter once the verdict is shown.
    const std::string label = ui().txtGetStarTime->text;
    step(30);
    EXPECT_EQ(ui().txtGetStarTime->text, label);
}

TEST_F(EditorScreen, CountdownStartsNearTheStarTimeAndTheLastSecondHasNoStar) {
    load(above(10.0f));
    step(3);
    EXPECT_TRUE(shown(ui().imgStar.get()));
    const std::string start = ui().txtGetStarTime->text;
    // rfind with position 0 matches only at the start, so this is a prefix test. Three frames take
    // 0.05 s off 10, leaving about 9.95.
    EXPECT_EQ(start.rfind("9.9", 0), 0u) << start;

    // Passed early: the star.
    botOn = true;
    stepUntilVerdict();
    EXPECT_EQ(verdict(), "PASSED WITH STAR!");

    // Passed while the label shows 0.xx: no star.
    botOn = false;
    // The bot is switched off before this second load, or it would pass the level long before the
    // countdown runs out.
    load(above(10.0f));
    // The counter at 0: the label shows 0.xx during the last second.
    step(2);
    // The bound of 660 frames is 11 s, one more than the star time, so the loop ends even if the
    // counter never reaches 0.
    for (int i = 0; i < 60 * 11 && ui().starTimeLeft() > 0.0f; ++i) step();
    step(5);
    EXPECT_EQ(ui().txtGetStarTime->text.rfind("0.", 0), 0u) << ui().txtGetStarTime->text;
    botOn = true;
    stepUntilVerdict();
    ASSERT_TRUE(gm().passLevel);
    // Checked again after the verdict: the pass has to fall within the last second, or the missing
    // star would prove nothing about it.
    EXPECT_EQ(ui().txtGetStarTime->text.rfind("0.", 0), 0u) << ui().txtGetStarTime->text;
    EXPECT_EQ(verdict(), "PASSED WITHOUT STAR!");
}

TEST_F(EditorScreen, DisplayedStarTimeLeavesTheGameManagersOwn) {
    load(above(10.0f));
    step();
    ui().DisplayGetStarTime(8.0f);
    EXPECT_EQ(ui().txtGetStarTime->text, "7.99");
    EXPECT_EQ(gm().getStarTime, 10.0f);
}

TEST_F(EditorScreen, RetryLoadsTheSceneAgain) {
    load(above(10.0f));
    botOn = true;
    stepUntilVerdict();
    ASSERT_TRUE(ui().verdictShown());
    // With the bot still on, the reloaded scene could reach a new verdict and hide whether Retry
    // cleared the old one.
    botOn = false;
    ASSERT_TRUE(engine::UiSystem::press(rt.scene(), *ui().btnRetry));
    step(2);
    EXPECT_FALSE(ui().verdictShown());
    // Two is the number of clocks in the layout, so the reload neither lost any nor added them
    // twice.
    EXPECT_EQ(rt.scene().findAll<ClockController>().size(), 2u);
}

/// The camera of the editor scene with the arrow keys held or not.
class CameraPan : public EditorScreen {
  protected:
    CameraMovement& pan() { return *rt.scene().find<CameraMovement>(); }
    // Releases the key after the last step, so the camera first sees the release in the next frame
    // stepped.
    void hold(engine::Key key, float seconds) {
        rt.input().setKey(key, true);
        step(static_cast<int>(seconds / kDt));
        rt.input().setKey(key, false);
    }
};

TEST_F(CameraPan, HeldKeySettlesWhereDampingBalancesThePushAndReleaseDecays) {
    load(above(10.0f));
    step();
    hold(engine::Key::Right, 4.0f);
    EXPECT_NEAR(pan().speed(), 20.0f / 3.0f, 0.1f);
    EXPECT_LT(pan().speed(), 10.0f);
    const float x = pan().cameraPosition().x;
    EXPECT_GT(x, 10.0f);
    step(static_cast<int>(5.0f / kDt));
    // After 5 s without a key the speed must be under 1% of the settled 6.67, about 0.067, while x
    // has still grown because the camera coasts.
    EXPECT_LT(pan().speed(), 20.0f / 3.0f * 0.01f);
    EXPECT_GT(pan().cameraPosition().x, x);
    const engine::Vec3 p = rt.scene().findObject("Main Camera")->position();
    EXPECT_EQ(p.y, 0.0f);
    EXPECT_EQ(p.z, -2.5f);
}

TEST_F(CameraPan, LeftWinsAndTheCameraStaysWithinItsRange) {
    load(above(10.0f));
    step();
    rt.input().setKey(engine::Key::Left, true);
    rt.input().setKey(engine::Key::Right, true);
    step(static_cast<int>(1.0f / kDt));
    EXPECT_LT(pan().speed(), 0.0f);
    // The comparisons with the limits are exact, so the position must stop at the bound and not
    // merely come near it.
    step(static_cast<int>(20.0f / kDt));
    EXPECT_EQ(pan().cameraPosition().x, CameraMovement::kMinX);
    // Right is still held, so letting go of Left sends the camera across the whole range to the
    // other end.
    rt.input().setKey(engine::Key::Left, false);
    step(static_cast<int>(40.0f / kDt));
    EXPECT_EQ(pan().cameraPosition().x, CameraMovement::kMaxX);
    EXPECT_EQ(rt.scene().findObject("Main Camera")->position().x, CameraMovement::kMaxX);
}

TEST(CameraMovementHint, DrawnInEveryEnvironment) {
    for (GameEnvironment environment : {GameEnvironment::PLAY, GameEnvironment::LEVEL_EDITOR}) {
        SCOPED_TRACE(static_cast<int>(environment));
        GameManager::resetStatics();
        engine::Runtime rt(1);
        // The environment is set inside the builder, so it is already in place when the first
        // frame runs.
        rt.registerScene("S", [environment](engine::Scene& s) {
            buildGameScene(s);
            s.find<GameManager>(true)->gameEnvironment = environment;
            s.findObject("Main Camera", true)->add<CameraMovement>();
        });
        rt.loadScene("S");
        rt.step(kDt);
        const engine::Gui& gui = engine::Gui::recordPass(rt);
        // Counts matches within one recorded pass, so a missing hint and one drawn twice both
        // fail.
        int hints = 0;
        for (const engine::GuiLabel& label : gui.labels())
            if (label.text == CameraMovement::kHint) {
                ++hints;
                EXPECT_EQ(label.style.fontSize, 32);
                EXPECT_EQ(label.style.alignment, engine::TextAlign::UpperCenter);
                EXPECT_EQ(label.rect.h, 100.0f);
                EXPECT_EQ(label.rect.w, gui.screenWidth());
            }
        EXPECT_EQ(hints, 1);
    }
}

}  // namespace
