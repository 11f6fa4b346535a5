// The live view's pause, step and breakpoint, driven by a headless run's input script: an
// endless game lost on its second shot, whose elapsed-time machine stops at a breakpoint as it
// enters "Stopped", is stepped one frame and let go.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "session/RunOptions.h"
#include "tests/testkit/TestSupport.h"
#include "tickshot/HeadlessRun.h"

namespace {

std::vector<nlohmann::json> eventsOf(const std::string& script, const std::string& dir) {
    const std::string input = dir + "/script.jsonl", events = dir + "/events.jsonl";
    std::ofstream(input) << script;
    RunOptions o;
    o.headless = true;
    o.scene = "GameScene";
    o.mode = "endless";
    o.seed = 3;
    o.seconds = 6;
    o.bot = RunOptions::Bot::None;
    o.inputFile = input;
    o.eventsPath = events;
    std::ostringstream out, err;
    EXPECT_EQ(runHeadless(o, out, err), 0) << err.str();
    std::vector<nlohmann::json> found;
    std::ifstream in(events);
    for (std::string line; std::getline(in, line);) {
        nlohmann::json e = nlohmann::json::parse(line);
        if (e["ev"] == "fsm" || e["ev"] == "fsmBreak" || e["ev"] == "machines") found.push_back(e);
    }
    return found;
}

std::string brief(const nlohmann::json& e) {
    std::string s = std::to_string(e["frame"].get<int>()) + " " + e["ev"].get<std::string>();
    if (e["ev"] == "machines") return s + (e["paused"].get<bool>() ? " paused" : " running");
    s += " " + e["state"].get<std::string>();
    if (e["ev"] == "fsm")
        s += " from " + e["from"].get<std::string>() + " on " + e["event"].get<std::string>();
    return s;
}

TEST(MachineDebugger, AScriptPausesAtABreakpointStepsOneFrameAndLetsGo) {
    test_support::TempDir dir;
    // Shots at 1.0 s (a hit) and 1.6 s (a miss): game over at frame 112; the panel's fade takes
    // 30 frames of updates from there, so alone the machine shows it at frame 142.
    const std::string shots = "{\"t\": 1.0, \"do\": \"shoot\"}\n{\"t\": 1.6, \"do\": \"shoot\"}\n";
    std::vector<std::string> alone;
    for (const auto& e : eventsOf(shots, dir.path())) alone.push_back(brief(e));
    EXPECT_EQ(alone, (std::vector<std::string>{"1 fsm Counting from  on ",
                                               "112 fsm Stopped from Counting on GAME_OVER",
                                               "142 fsm Shown from Stopped on SHOWN"}));

    // Held at "Stopped" until 3.0 s (frame 180), one frame stepped there, let go at 3.5 s
    // (frame 210): the 29 updates left end at frame 238.
    std::vector<std::string> held;
    for (const auto& e :
         eventsOf("{\"t\": 0, \"do\": \"machines\", \"breakAt\": \"Stopped\"}\n" + shots +
                      "{\"t\": 3.0, \"do\": \"machines\", \"step\": 1}\n"
                      "{\"t\": 3.5, \"do\": \"machines\", \"pause\": false}\n",
                  dir.path()))
        held.push_back(brief(e));
    EXPECT_EQ(held, (std::vector<std::string>{"1 machines running", "1 fsm Counting from  on ",
                                              "112 fsm Stopped from Counting on GAME_OVER",
                                              "112 fsmBreak Stopped", "180 machines paused",
                                              "210 machines running",
                                              "238 fsm Shown from Stopped on SHOWN"}));
}

}  // namespace
