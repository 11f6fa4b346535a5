// Machines read from JSON files: what a good file builds, and what each broken one says.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/fsm/ActionRegistry.h"
#include "engine/fsm/MachineFile.h"
#include "engine/fsm/SetLabelText.h"
#include "engine/fsm/StateMachine.h"
#include "engine/io/JsonNode.h"
#include "engine/io/Resources.h"
#include "tests/testkit/TestSupport.h"

namespace {

using namespace engine;
using namespace engine::fsm;

const char* kCounter = R"({
  "machine": "Counter",
  "variables": [
    {"name": "n", "type": "int", "value": 0},
    {"name": "label", "type": "string", "value": "start"}
  ],
  "globals": [{"name": "runs", "type": "int", "value": 0}],
  "start": "Tick",
  "globalTransitions": {"STOP": "Stopped"},
  "states": [
    {"name": "Tick",
     "actions": [
       {"action": "WaitSeconds", "time": 0.5, "finishEvent": "TOCK"},
       {"action": "SetLabelText", "targetObject": {"object": "Canvas/Label"}, "text": "label"}
     ],
     "transitions": {"TOCK": "Count"}},
    {"name": "Count",
     "actions": [
       {"action": "IntAdd", "variable": "n"},
       {"action": "IntCompare", "integer1": "n", "integer2": 3, "lessThan": "MORE", "equal": "STOP"}
     ],
     "transitions": {"MORE": "Tick"}},
    {"name": "Stopped"}
  ]
})";

// rt is declared before owner because members are initialised in that order and owner is created
// in rt's scene. The label belongs to that scene as well, so the reference and the pointer are
// good while the fixture lives.
struct Fixture {
    Runtime rt;
    Object& owner;
    Text* label;
    Fixture() : owner(rt.scene().create("Timer")) {
        // The path Canvas/Label in the text is looked up while a machine is built, so both objects
        // have to exist before build() runs.
        Object& canvas = rt.scene().create("Canvas");
        label = &rt.scene().create("Label", &canvas).add<Text>();
    }
    // Adds a new machine component on each call. When the text is broken, MachineFileError passes
    // through to the caller and the component stays on the owner.
    StateMachine& build(const std::string& text) {
        StateMachine& m = owner.add<StateMachine>();
        MachineFile::build(m, "fsm/Test.json", text, rt.service<ActionRegistry>());
        return m;
    }
};

}  // namespace

TEST(MachineFile, BuildsVariablesStatesActionsAndTransitions) {
    Fixture f;
    StateMachine& m = f.build(kCounter);
    EXPECT_EQ(m.machineName, "Counter");
    ASSERT_EQ(m.states().size(), 3u);
    ASSERT_TRUE(m.globals().find<IntVar>("runs"));
    // At most 60 steps of 0.1 s, 6 s in all, so a machine that never stops ends in a failed check
    // and not in an endless loop. Three waits of 0.5 s need about 1.5 s.
    for (int i = 0; i < 60 && m.activeStateName() != "Stopped"; ++i) f.rt.step(0.1f);
    EXPECT_EQ(m.activeStateName(), "Stopped");
    // IntAdd is given no amount and adds 1, so three passes through Count bring n to 3.
    EXPECT_EQ(m.variable<IntVar>("n")->value, 3);
    // The "text" setting names the variable "label", so the label shows that variable's value and
    // not its name.
    EXPECT_EQ(f.label->text, "start");
    // The same global declared by a second machine is shared, not an error.
    Runtime& rt = f.rt;
    // A different object in the same runtime: globals are shared across the runtime, not per
    // object.
    StateMachine& again = rt.scene().create("Other").add<StateMachine>();
    EXPECT_NO_THROW(
        MachineFile::build(again, "fsm/Test.json", kCounter, rt.service<ActionRegistry>()));
}

TEST(MachineFile, ErrorsNameTheFileTheMachineAndTheLine) {
    auto replace = [](std::string text, const std::string& from, const std::string& to) {
        size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    struct Case {
        const char* from;
        const char* to;
        const char* message;
    };
    const Case cases[] = {
        {"\"WaitSeconds\"", "\"WaitSecs\"",
         "fsm/Test.json:13: machine \"Counter\": unknown action \"WaitSecs\""},
        {"\"MORE\": \"Tick\"", "\"MORE\": \"Tack\"",
         "fsm/Test.json:22: machine \"Counter\": no state named \"Tack\""},
        {"\"start\": \"Tick\"", "\"start\": \"Tuck\"",
         "fsm/Test.json:8: machine \"Counter\": no state named \"Tuck\""},
        {"\"text\": \"label\"", "\"text\": \"n\"",
         "fsm/Test.json:14: machine \"Counter\": setting \"text\" of SetLabelText: variable \"n\" "
         "is int, the setting needs string"},
        {"\"variable\": \"n\"", "\"variable\": \"m\"",
         "fsm/Test.json:19: machine \"Counter\": setting \"variable\" of IntAdd: no variable named "
         "\"m\""},
        {"\"integer2\": 3", "\"integer2\": 3.5",
         "fsm/Test.json:20: machine \"Counter\": setting \"integer2\" of IntCompare must be a "
         "whole number"},
        {"\"time\": 0.5", "\"tiem\": 0.5",
         "fsm/Test.json:13: machine \"Counter\": WaitSeconds has no setting \"tiem\""},
        {"\"type\": \"int\", \"value\": 0}", "\"type\": \"integer\"}",
         "fsm/Test.json:4: machine \"Counter\": unknown variable type \"integer\""},
        {"{\"object\": \"Canvas/Label\"}", "{\"object\": \"Canvas/Lable\"}",
         "fsm/Test.json:14: machine \"Counter\": setting \"targetObject\" of SetLabelText: no "
         "object at \"Canvas/Lable\""},
        {"{\"name\": \"Stopped\"}", "{\"name\": \"Tick\"}",
         "fsm/Test.json:23: machine \"Counter\": state \"Tick\" is defined twice"},
        {"\"transitions\": {\"TOCK\": \"Count\"}},", "\"transitions\": {\"TOCK\": \"Count\"}}",
         "fsm/Test.json:17: expected ',' or ']'"},
        {"\"machine\": \"Counter\",", "", "fsm/Test.json:1: \"machine\" is missing"},
        // Events: a transition waits for one its state's actions send, or FINISHED.
        {"{\"TOCK\": \"Count\"}", "{\"TOKC\": \"Count\"}",
         "fsm/Test.json:16: machine \"Counter\": state \"Tick\" waits for event \"TOKC\", which no "
         "action of the state sends (did you mean \"TOCK\"?)"},
        {"\"MORE\": \"Tick\"", "\"FINISH\": \"Tick\"",
         "fsm/Test.json:22: machine \"Counter\": state \"Count\" waits for event \"FINISH\", which "
         "no action of the state sends (did you mean \"FINISHED\"?)"},
        {"{\"TOCK\": \"Count\"}", "{\"TOCK\": \"Count\", \"MORE\": \"Count\"}",
         "fsm/Test.json:16: machine \"Counter\": state \"Tick\" waits for event \"MORE\", which no "
         "action of the state sends; a transition takes an event its state's actions send, "
         "FINISHED, or one listed in \"events\""},
        {"\"start\": \"Tick\",", "\"start\": \"Tick\", \"events\": [\"RESET\", 3],",
         "fsm/Test.json:8: machine \"Counter\": \"events\" lists event names, as strings"},
        {"{\"STOP\": \"Stopped\"}", "{\"STPO\": \"Stopped\"}",
         "fsm/Test.json:9: machine \"Counter\": the global transition waits for event \"STPO\", "
         "which no action of the machine sends (did you mean \"STOP\"?)"},
        {"{\"STOP\": \"Stopped\"}", "{\"STOP\": null}",
         "fsm/Test.json:9: machine \"Counter\": a state is named by a string"},
        {"\"value\": 0}]", "\"value\": 0}, {\"name\": \"runs\", \"type\": \"int\", \"value\": 2}]",
         "fsm/Test.json:7: machine \"Counter\": global variable \"runs\" is declared as int "
         "starting at 2, but it is int starting at 0 in fsm/Test.json:7"},
        {"\"value\": 0}]", "\"value\": 0}, {\"name\": \"runs\", \"type\": \"float\"}]",
         "fsm/Test.json:7: machine \"Counter\": global variable \"runs\" is declared as float "
         "starting at 0.000, but it is int starting at 0 in fsm/Test.json:7"},
        // Numbers no setting can hold: refused by line, never wrapped or converted past range.
        {"\"time\": 0.5", "\"time\": 1e300",
         "fsm/Test.json:13: machine \"Counter\": setting \"time\" of WaitSeconds must be a "
         "number within the range of a float"},
        {"\"time\": 0.5", "\"time\": -1e400", "fsm/Test.json:13: machine \"Counter\": setting"},
        {"\"integer2\": 3", "\"integer2\": 4294967296",
         "fsm/Test.json:20: machine \"Counter\": setting \"integer2\" of IntCompare must be a "
         "whole number (32 bits)"},
        {"\"integer2\": 3", "\"integer2\": -2147483649", "fsm/Test.json:20: machine"},
        {"\"value\": 0}", "\"value\": 1e19}", "fsm/Test.json:4: machine \"Counter\": variable"},
        {"\"integer2\": 3", "\"integer2\": [3]", "fsm/Test.json:20: machine"},
        {"\"integer2\": 3", "\"integer2\": \"3\"", "fsm/Test.json:20: machine"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // A new fixture for each case: globals live in the runtime, so a "runs" left by an earlier
        // case could cause a conflict of its own.
        Fixture f;
        try {
            f.build(replace(kCounter, c.from, c.to));
            ADD_FAILURE() << "no error";
        } catch (const MachineFileError& e) {
            // Only the start has to match, so some cases give the file and line and leave the rest
            // of the wording open.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}

TEST(MachineFile, WarnsOfEventsNoTransitionTakesAndStatesNeverEntered) {
    auto replace = [](std::string text, const std::string& from, const std::string& to) {
        size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    struct Case {
        const char* from;
        const char* to;
        std::vector<std::string> warnings;
    };
    // The first edit replaces a text with itself, so the plain file must give no warning. RESET is
    // sent by no action, but listing it in "events" makes it a valid event to wait for. The added
    // state starts on a new line, 24; that it leads to Tick does not count as being entered, and
    // FINISHED needs no action that sends it.
    const Case cases[] = {
        {"\"Counter\"", "\"Counter\"", {}},
        {"{\"STOP\": \"Stopped\"},",
         "{\"STOP\": \"Stopped\", \"RESET\": \"Tick\"}, \"events\": [\"RESET\"],",
         {}},
        {"\"equal\": \"STOP\"",
         "\"equal\": \"STOP\", \"greaterThan\": \"OVER\"",
         {"fsm/Test.json:20: machine \"Counter\": IntCompare in state \"Count\" sends event "
          "\"OVER\", which no transition of the state takes: it does nothing"}},
        {"{\"name\": \"Stopped\"}",
         "{\"name\": \"Stopped\"},\n{\"name\": \"Spare\", \"transitions\": {\"FINISHED\": "
         "\"Tick\"}}",
         {"fsm/Test.json:24: machine \"Counter\": state \"Spare\" is never entered: no transition "
          "leads to it"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        Fixture f;
        StateMachine& m = f.owner.add<StateMachine>();
        // These edits are accepted: build() returns its warnings and does not throw. The whole
        // list is compared, so an extra warning fails as well.
        EXPECT_EQ(MachineFile::build(m, "fsm/Test.json", replace(kCounter, c.from, c.to),
                                     f.rt.service<ActionRegistry>()),
                  c.warnings);
    }
    // A second machine that declares a shared global otherwise is refused, naming the first.
    Fixture f;
    // Declares "runs" first, starting at 0; the message below points back to this declaration.
    f.build(kCounter);
    StateMachine& other = f.rt.scene().create("Other").add<StateMachine>();
    try {
        // The globals stand on the first line of this text, so the error is reported there
        // although the declaration runs on to the second.
        MachineFile::build(other, "fsm/Other.json",
                           R"({"machine": "Other", "globals": [{"name": "runs", "type": "int",
                                "value": 1}], "states": [{"name": "Idle"}]})",
                           f.rt.service<ActionRegistry>());
        ADD_FAILURE() << "no error";
    } catch (const MachineFileError& e) {
        // Compared in full, because both places have to be named: the refused declaration and the
        // earlier one.
        EXPECT_STREQ(e.what(),
                     "fsm/Other.json:1: machine \"Other\": global variable \"runs\" is declared as "
                     "int starting at 1, but it is int starting at 0 in fsm/Test.json:7");
    }
}

TEST(MachineFile, PlacingABrokenResourceLogsAndLeavesAnIdleMachine) {
    test_support::TempDir root;
    // Resources are found under the Resources folder of the given asset directory, and are asked
    // for below without the .json ending.
    std::filesystem::create_directories(root / "Art/Resources/fsm");
    test_support::writeFile(
        root / "Art/Resources/fsm/Broken.json",
        R"({"machine": "Broken", "states": [{"name": "A", "actions": [{"action": "Nope"}]}]})");
    // Set up before anything is placed, so both messages are caught.
    test_support::LogCapture log;
    Runtime rt;
    // Has to come before place(), which reads its files through the runtime's resources.
    rt.setResources(std::make_unique<Resources>(root.path(), "Art"));
    Object& o = rt.scene().create("Holder");
    StateMachine& broken = MachineFile::place(o, "fsm/Broken");
    // No such file was written: a missing file is handled like a broken one, with a log line and
    // an empty machine.
    StateMachine& missing = MachineFile::place(o, "fsm/Missing");
    // A machine without states must also get through a frame.
    rt.step(0.1f);
    EXPECT_TRUE(broken.states().empty());
    EXPECT_TRUE(missing.states().empty());
    EXPECT_EQ(broken.activeState(), nullptr);
    EXPECT_EQ(log.count("FSM: fsm/Broken.json:1: machine \"Broken\": unknown action \"Nope\""), 1u);
    // One message for the broken file and one for the missing file; the step adds none.
    EXPECT_EQ(log.count("FSM: "), 2u);
}

TEST(JsonNode, KeepsLinesAndRejectsWhatIsNotJson) {
    JsonNode doc = JsonNode::parse("{\n \"a\": [1,\n 2.5, \"x\\u00e9\"],\n \"b\": null}");
    ASSERT_TRUE(doc.isObject());
    const JsonNode* a = doc.member("a");
    ASSERT_TRUE(a && a->isArray());
    EXPECT_EQ(a->line, 2);
    EXPECT_EQ(a->items[1].line, 3);
    // Tells 1 from 2.5, which a number kept only as floating point could not do for a value such
    // as 1.0.
    EXPECT_TRUE(a->items[0].integral);
    EXPECT_FALSE(a->items[1].integral);
    // The escape stands for one character, which takes two bytes in UTF-8.
    EXPECT_EQ(a->items[2].text, "x\xc3\xa9");
    struct Bad {
        const char* text;
        int line;
    };
    for (Bad b : {Bad{"{\"a\": 1, \"a\": 2}", 1}, Bad{"[1,\n2,\n]", 3}, Bad{"{\"s\": \"a\nb\"}", 1},
                  Bad{"[01]", 1}, Bad{"[1] x", 1}, Bad{"\"\\ud800\"", 1}, Bad{"", 1}}) {
        SCOPED_TRACE(b.text);
        try {
            JsonNode::parse(b.text);
            ADD_FAILURE() << "parsed";
        } catch (const JsonSyntaxError& e) {
            EXPECT_EQ(e.line(), b.line) << e.what();
        }
    }
    // Well-formed, but nested 100 deep: the parser refuses such depth with its usual error.
    EXPECT_THROW(JsonNode::parse(std::string(100, '[') + std::string(100, ']')), JsonSyntaxError);
}
