// The framework and the state machines at work in the real scenes.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/fsm/StateMachine.h"
#include "engine/io/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "framework/MUV_Rotate.h"
#include "framework/MUV_Server.h"
#include "framework/MUV_Session.h"
#include "framework/MUV_System.h"
#include "levels/LevelManager.h"
#include "scenes/GamesPlayed.h"
#include "tests/testkit/EventFields.h"
#include "tests/testkit/GameRun.h"
#include "tests/testkit/MenuRun.h"
#include "tests/testkit/TestSupport.h"

namespace {

engine::Text& label(engine::Runtime& rt, const std::string& name) {
    engine::Object* o = rt.scene().findObject(name, true);
    EXPECT_TRUE(o) << name;
    return *o->get<engine::Text>();
}

// Returns the states in the order they were logged, over the whole run so far, so later checks
// look at the end of the list. The object and machine names are checked on each event: a second
// machine logging in the scene would fail the test instead of mixing its states in.
std::vector<std::string> timerStates(const GameRun& run) {
    std::vector<std::string> out;
    for (const auto& e : run.eventsOf("fsm")) {
        EXPECT_EQ(textOf(e, "object"), "ElapsedTime");
        EXPECT_EQ(textOf(e, "machine"), "ElapsedTime");
        out.push_back(textOf(e, "state"));
    }
    return out;
}

}  // namespace

TEST(GameSceneMachines, EndlessTimerCountsStopsAtGameOverAndFadesThePanelIn) {
    GameRun run;
    GameManager::gameMode = GameMode::Endless;
    run.load();
    // The label shows whole seconds played, rounded down: 4.9 s reads 00:04, and the next 0.1 s
    // must bring 00:05 without a late frame.
    run.stepSeconds(4.9f);
    EXPECT_EQ(label(run.rt, "txtElapsed").text, "00:04");
    run.stepSeconds(0.1f);
    EXPECT_EQ(label(run.rt, "txtElapsed").text, "00:05") << "at five seconds";
    EXPECT_EQ(timerStates(run), std::vector<std::string>{"Counting"});

    ASSERT_TRUE(run.shootWhenAimed(true));
    run.resolveShot();
    run.stepSeconds(1.0f);
    std::vector<std::string> states = timerStates(run);
    // Guards the size() - 2 below, which would wrap around on an unsigned size if fewer than two
    // states were logged.
    ASSERT_GE(states.size(), 2u);
    EXPECT_EQ(states[states.size() - 2], "Stopped");
    EXPECT_EQ(states.back(), "Shown");
    engine::Object* panel = run.rt.scene().findObject("gameOverPanel", true);
    ASSERT_TRUE(panel);
    EXPECT_FLOAT_EQ(panel->get<engine::CanvasGroup>()->alpha, 1.0f);
    auto* machine = run.rt.scene().find<engine::fsm::StateMachine>();
    ASSERT_TRUE(machine);
    EXPECT_TRUE(machine->variable<engine::fsm::BoolVar>("gameOver")->value);
    EXPECT_FLOAT_EQ(machine->variable<engine::fsm::FloatVar>("panelAlpha")->value, 1.0f);
    // A copy, since label() returns the live Text: a reference would follow the label and the
    // comparison after two seconds would hold whatever the timer did.
    const std::string frozen = label(run.rt, "txtElapsed").text;
    run.stepSeconds(2.0f);
    EXPECT_EQ(label(run.rt, "txtElapsed").text, frozen) << "the timer stopped";

    // The game goes on after a retry of the last shot, and so does the time, from where it was.
    ASSERT_TRUE(run.press(*run.ui().btnRetryLastShoot));
    run.step(2);
    EXPECT_EQ(timerStates(run).back(), "Counting");
    EXPECT_FLOAT_EQ(panel->get<engine::CanvasGroup>()->alpha, 0.0f);
    run.stepSeconds(3.0f);
    // Comparing the strings compares the times, because minutes and seconds are padded to two
    // digits: "00:09" sorts before "00:12".
    EXPECT_GT(label(run.rt, "txtElapsed").text, frozen);
}

// The label shows the game's own time at any frame step: a minute of play reads 01:00 (each
// second counted from the time played, none lost to the frame that ends it).
class EndlessTimerStep : public ::testing::TestWithParam<float> {};

TEST_P(EndlessTimerStep, AMinuteOfPlayReadsOneMinute) {
    GameRun run;
    GameManager::gameMode = GameMode::Endless;
    run.load();
    const float dt = GetParam();
    // Rounded up so that at least a minute is played, with less than one frame to spare. At 0.017
    // s that is 3530 frames, or 60.01 s. A timer that dropped the remainder at each second would
    // need 59 frames per second shown, 3540 in all, and would still read 00:59 here.
    const int frames = static_cast<int>(std::ceil(60.0 / dt));
    for (int i = 0; i < frames; ++i) run.rt.step(dt);
    // A game over would stop the timer, so the label is worth reading only while the game is on.
    ASSERT_FALSE(run.gm().gameOver);
    EXPECT_EQ(label(run.rt, "txtElapsed").text, "01:00") << frames << " frames of " << dt << " s";
}

// Cases are named by index because a test name may hold only letters, digits and underscores,
// which rules out the decimal point of a step.
INSTANTIATE_TEST_SUITE_P(FrameSteps, EndlessTimerStep,
                         ::testing::Values(1.0f / 60, 1.0f / 144, 0.017f, 0.0213f),
                         [](const auto& info) { return "Step" + std::to_string(info.index); });

// A missing or broken machine file costs the timer, never the score: the game-over panel shows
// at once, and no frozen time is left beside it.
struct MachineFileCase {
    // Becomes the end of the test's name, so it must stay alphanumeric.
    const char* name;
    const char* text;  ///< nullptr: no file
};

class EndlessWithoutMachine : public ::testing::TestWithParam<MachineFileCase> {};

TEST_P(EndlessWithoutMachine, ShowsTheFinalScoreWithoutTheFade) {
    test_support::TempDir assets;
    // The temporary folder repeats the layout in which the machine file is looked up. The folder
    // is made even when the case writes no file, so "Missing" differs from the others by the file
    // alone.
    const std::filesystem::path fsm =
        std::filesystem::path(assets.path()) / LevelManager::ROOT_FOLDER / "Resources" / "fsm";
    std::filesystem::create_directories(fsm);
    if (GetParam().text)
        test_support::writeFile((fsm / "ElapsedTime.json").string(), GetParam().text);
    test_support::LogCapture log;
    GameRun run;
    // The resources must be swapped before load(), which is when the scene looks for its machine
    // file; the log capture is already in place by then to catch the complaint.
    run.rt.setResources(
        std::make_unique<engine::Resources>(assets.path(), LevelManager::ROOT_FOLDER));
    GameManager::gameMode = GameMode::Endless;
    run.load();
    EXPECT_GE(log.count("ElapsedTime"), 1u) << "the file's problem is on the log";
    EXPECT_FALSE(run.rt.scene().findObject("txtElapsed", true)->activeSelf());
    ASSERT_TRUE(run.shootWhenAimed(true));
    run.resolveShot();
    // Two frames are enough here, where the test with a working machine waits a second for the
    // fade: full alpha this early shows that the panel did not wait for a machine.
    run.step(2);
    engine::Object* panel = run.rt.scene().findObject("gameOverPanel", true);
    ASSERT_TRUE(panel);
    EXPECT_FLOAT_EQ(panel->get<engine::CanvasGroup>()->alpha, 1.0f);
    EXPECT_TRUE(run.ui().txtFinalScoreValue->object().activeInHierarchy());
}

// The three ways to fail: no file, text that breaks off before it is valid JSON, and valid JSON
// that names an action the machine does not know.
INSTANTIATE_TEST_SUITE_P(
    Files, EndlessWithoutMachine,
    ::testing::Values(MachineFileCase{"Missing", nullptr},
                      MachineFileCase{"NotJson", "{\"machine\": \"ElapsedTime\", "},
                      MachineFileCase{"UnknownAction",
                                      R"({"machine": "ElapsedTime", "states": [{"name": "A",
                                         "actions": [{"action": "Wiat"}]}]})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GameSceneMachines, EveryGameCountsInTheSession) {
    GameRun run;
    GameManager::gameMode = GameMode::Endless;
    run.load();
    run.step(2);
    ASSERT_TRUE(Corvander::MUV_Session::Instance());
    EXPECT_EQ(Corvander::MUV_Session::Int(GamesPlayed::kObject, GamesPlayed::kData), 1);
    EXPECT_EQ(Corvander::MUV_Server::sessionId().size(), 14u);
    run.rt.reloadScene();  // leaving the game saves; the next one counts on
    run.step(2);
    EXPECT_EQ(Corvander::MUV_Session::Int(GamesPlayed::kObject, GamesPlayed::kData), 2);
    // Inactive objects are searched too, so a duplicate left behind by the reload would be found
    // even if it were switched off.
    EXPECT_EQ(run.rt.scene().findAll<Corvander::MUV_System>(true).size(), 1u);
}

TEST(FirstSceneFramework, TitleClockTurnsHintWaitsForIdleAndFullScreenShowsOnDesktop) {
    MenuRun menu(12);
    menu.start();
    auto* rotate = menu.rt.scene().find<Corvander::MUV_Rotate>();
    ASSERT_TRUE(rotate);
    float before = rotate->object().eulerAngles().z;
    menu.step(30);
    // Only a change of angle is asked for, so the test does not fix the speed or direction of the
    // turn.
    EXPECT_NE(rotate->object().eulerAngles().z, before);
    EXPECT_TRUE(menu.button("btnFullScreen").object().activeInHierarchy());
    EXPECT_EQ(Corvander::MUV_System::appStore(), Corvander::ENUM_AppStore::ANDROID);

    engine::Object* hint = menu.rt.scene().findObject("txtHint", true);
    ASSERT_TRUE(hint);
    ASSERT_TRUE(menu.press(menu.button("btnLevelMode")));
    menu.step(60);
    EXPECT_FALSE(hint->activeInHierarchy());
    // The 60 frames already waited add to these, which takes the idle time past four seconds even
    // though the cast drops a fraction of a frame.
    menu.step(static_cast<int>(4.0f / MenuRun::kDt));
    EXPECT_TRUE(hint->activeInHierarchy()) << "the hint after four idle seconds";
    ASSERT_TRUE(menu.press(menu.button("btnExitLevelChooser")));
    menu.step(2);
    ASSERT_TRUE(menu.press(menu.button("btnLevelMode")));
    menu.step(2);
    EXPECT_FALSE(hint->activeInHierarchy()) << "hidden again when the panel opens again";
}
