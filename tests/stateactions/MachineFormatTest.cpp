// The machine format's two documents, made from the action registry: the reference of actions
// and the JSON Schema. Both committed files equal what the registry makes, and every shipped
// machine passes the schema (checked by a validator of the schema's own subset of draft-07).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/fsm/ActionReference.h"
#include "engine/fsm/ActionRegistry.h"
#include "engine/fsm/StateMachine.h"
#include "stateactions/StateActions.h"
#include "tests/testkit/GameRun.h"
#include "tests/testkit/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using engine::fsm::ActionReference;
using engine::fsm::ActionRegistry;

/// The keywords the machine schema uses: type, enum, const, minLength, minItems, required,
/// properties, additionalProperties, items, $ref (to #/definitions), anyOf, allOf, if/then.
/// Unknown keywords are refused, so the schema cannot grow past what is checked here.
class SchemaCheck {
  public:
    // The whole document is kept, because a $ref met at any depth is looked up from its top.
    explicit SchemaCheck(Json root) : root_(std::move(root)) {}

    /// The first fault, as "path: what", or "".
    std::string check(const Json& value) const { return at(root_, value, "$"); }

  private:
    // A float without a fraction counts as an integer, as draft-07 has it: 2.0 passes and 2.5 does
    // not. An unknown type name throws, so a misspelt type in the schema fails the test instead of
    // merely refusing values.
    static bool hasType(const Json& v, const std::string& type) {
        if (type == "object") return v.is_object();
        if (type == "array") return v.is_array();
        if (type == "string") return v.is_string();
        if (type == "boolean") return v.is_boolean();
        if (type == "null") return v.is_null();
        if (type == "number") return v.is_number();
        if (type == "integer")
            return v.is_number_integer() ||
                   (v.is_number_float() && std::floor(v.get<double>()) == v.get<double>());
        throw std::logic_error("unknown type " + type);
    }

    // Checks v against the schema s and calls itself for the schemas inside s, handing the first
    // fault found straight up. The path grows only on the way into a member or an item, as in
    // "$.states[0].actions[1]"; $ref, anyOf, allOf and if judge the same value and so pass the
    // same path on.
    std::string at(const Json& s, const Json& v, const std::string& path) const {
        for (auto& [key, rule] : s.items()) {
            static const std::vector<std::string> known = {"$schema",
                                                           "$id",
                                                           "title",
                                                           "description",
                                                           "definitions",
                                                           "type",
                                                           "enum",
                                                           "const",
                                                           "minLength",
                                                           "minItems",
                                                           "required",
                                                           "properties",
                                                           "additionalProperties",
                                                           "items",
                                                           "$ref",
                                                           "anyOf",
                                                           "allOf",
                                                           "if",
                                                           "then"};
            if (std::find(known.begin(), known.end(), key) == known.end())
                return path + ": the schema uses \"" + key + "\", which this check does not know";
        }
        if (s.contains("$ref")) {
            const std::string ref = s["$ref"];
            const std::string prefix = "#/definitions/";
            if (ref.rfind(prefix, 0) != 0) return path + ": unknown $ref " + ref;
            // "#/definitions/x" is cut to "x". A name that is not defined makes at() throw, which
            // fails the test. After a match the keywords beside the $ref are still checked, since
            // nothing returns here on success.
            if (std::string f = at(root_["definitions"].at(ref.substr(prefix.size())), v, path);
                !f.empty())
                return f;
        }
        if (s.contains("type")) {
            bool ok = false;
            // The type may be one name or a list of names. A single name is wrapped in a list, so
            // one loop serves both, and one fitting name is enough.
            for (const Json& t : s["type"].is_array() ? s["type"] : Json::array({s["type"]}))
                ok = ok || hasType(v, t.get<std::string>());
            if (!ok) return path + ": not of type " + s["type"].dump();
        }
        if (s.contains("enum") &&
            std::find(s["enum"].begin(), s["enum"].end(), v) == s["enum"].end())
            return path + ": " + v.dump() + " is none of " + s["enum"].dump();
        if (s.contains("const") && v != s["const"]) return path + ": not " + s["const"].dump();
        // Like minItems below, this passes over a value of another kind; refusing that is the work
        // of type.
        if (s.contains("minLength") && v.is_string() &&
            v.get<std::string>().size() < s["minLength"].get<size_t>())
            return path + ": too short";
        if (s.contains("minItems") && v.is_array() && v.size() < s["minItems"].get<size_t>())
            return path + ": too few items";
        if (v.is_object()) {
            // Missing members are looked for before unexpected ones. A machine with "state" in
            // place of "states" is therefore reported as lacking "states", which one of the cases
            // below relies on.
            for (const Json& r : s.value("required", Json::array()))
                if (!v.contains(r.get<std::string>()))
                    return path + ": \"" + r.get<std::string>() + "\" is missing";
            // Without the keyword this is an empty object, so each member falls through to
            // additionalProperties.
            const Json properties = s.value("properties", Json::object());
            for (auto& [key, item] : v.items()) {
                const std::string here = path + "." + key;
                if (properties.contains(key)) {
                    if (std::string f = at(properties[key], item, here); !f.empty()) return f;
                } else if (s.contains("additionalProperties")) {
                    // false refuses a member that properties does not name, a schema checks its
                    // value, and true lets it pass, as does leaving the keyword out.
                    const Json& extra = s["additionalProperties"];
                    if (extra.is_boolean() && !extra.get<bool>())
                        return here + ": not allowed here";
                    if (extra.is_object())
                        if (std::string f = at(extra, item, here); !f.empty()) return f;
                }
            }
        }
        // The one schema under items holds for each element; the index goes into the path, counted
        // from 0.
        if (v.is_array() && s.contains("items"))
            for (size_t i = 0; i < v.size(); ++i)
                if (std::string f = at(s["items"], v[i], path + "[" + std::to_string(i) + "]");
                    !f.empty())
                    return f;
        if (s.contains("anyOf")) {
            bool any = false;
            // The faults of the single forms are dropped, because none of them is more to the
            // point than another. The message names only the place, as for a targetObject with
            // "path" in place of "object".
            for (const Json& option : s["anyOf"]) any = any || at(option, v, path).empty();
            if (!any) return path + ": matches none of its forms";
        }
        for (const Json& part : s.value("allOf", Json::array()))
            if (std::string f = at(part, v, path); !f.empty()) return f;
        // A fault in the if part is not a fault of the value; it only means that the then part
        // does not apply.
        if (s.contains("if") && at(s["if"], v, path).empty() && s.contains("then"))
            if (std::string f = at(s["then"], v, path); !f.empty()) return f;
        return "";
    }

    Json root_;
};

/// The run's registry as the game makes it: the package's actions and the game's own.
ActionRegistry gameActions() {
    ActionRegistry registry;
    registerStateActions(registry);
    return registry;
}

// The two paths below are built from this one, so it has to stay above them: globals of one file
// are initialised in the order they are written.
const fs::path kSource = TICKSHOT_SOURCE_DIR;
const fs::path kReference = kSource / "docs/state-actions.md";
const fs::path kSchema = kSource / "docs/machine.schema.json";

TEST(MachineFormat, TheCommittedReferenceAndSchemaAreTheRegistrys) {
    const ActionRegistry registry = gameActions();
    const std::string reference = ActionReference::markdown(registry);
    const std::string schema = ActionReference::schema(registry);
    // TICKSHOT_WRITE_REFERENCE=1 writes them anew after an action changes.
    if (std::getenv("TICKSHOT_WRITE_REFERENCE")) {
        test_support::writeFile(kReference, reference);
        test_support::writeFile(kSchema, schema);
    }
    EXPECT_EQ(test_support::readFile(kReference), reference)
        << "docs/state-actions.md is not the registry's; TICKSHOT_WRITE_REFERENCE=1 "
           "build/default/tests/test_stateactions --gtest_filter=MachineFormat.* writes it";
    EXPECT_EQ(test_support::readFile(kSchema), schema) << "docs/machine.schema.json likewise";
    // Every action is in both, with each of its settings.
    for (const std::string& name : registry.names()) {
        // The line breaks around the heading make it match the whole name: a section for IntAdder
        // would not do for IntAdd. The quotes do the same in the schema.
        EXPECT_NE(reference.find("\n## " + name + "\n"), std::string::npos) << name;
        EXPECT_NE(schema.find("\"const\": \"" + name + "\""), std::string::npos) << name;
    }
}

TEST(MachineFormat, EveryShippedMachinePassesTheSchemaAndFaultyOnesDoNot) {
    // Reads the committed schema, not a freshly made one; the test above holds the two equal.
    const SchemaCheck schema(Json::parse(test_support::readFile(kSchema)));
    size_t shipped = 0;
    for (const auto& entry : fs::directory_iterator(kSource / "Assets/_Zendrival/Resources/fsm")) {
        if (entry.path().extension() != ".json") continue;
        ++shipped;
        EXPECT_EQ(schema.check(Json::parse(test_support::readFile(entry.path()))), "")
            << entry.path().filename();
    }
    // An empty folder would let the loop pass without checking a thing.
    EXPECT_GT(shipped, 0u);

    // A small machine that uses an int variable, an object given by its path, the "owner" form, a
    // null result and a transition. It must pass as it is, so that each fault below comes from the
    // one change made to it.
    const std::string good =
        R"({"machine": "M", "variables": [{"name": "n", "type": "int", "value": 1}],
            "states": [{"name": "A", "actions": [
              {"action": "IntAdd", "variable": "n", "add": 2},
              {"action": "IsActiveInHierarchy", "targetObject": {"object": "Canvas/Panel"},
               "isActive": "ON", "storeResult": null, "everyFrame": true},
              {"action": "SetLabelText", "targetObject": "owner", "text": "n"}],
              "transitions": {"ON": "A"}}]})";
    EXPECT_EQ(schema.check(Json::parse(good)), "");
    struct Case {
        const char* from;
        const char* to;
        const char* fault;
    };
    // Each case makes one change and names the start of the fault it must cause, path included. So
    // "add": 2.5 has to be caught at $.states[0].actions[0].add as not an integer, and not merely
    // somewhere.
    const Case cases[] = {
        {"\"IntAdd\"", "\"IntAdder\"", "$.states[0].actions[0].action: \"IntAdder\" is none of"},
        {"\"add\": 2", "\"ad\": 2", "$.states[0].actions[0].ad: not allowed here"},
        {"\"add\": 2", "\"add\": 2.5", "$.states[0].actions[0].add: not of type \"integer\""},
        {"\"everyFrame\": true", "\"everyFrame\": 1",
         "$.states[0].actions[1].everyFrame: not of type \"boolean\""},
        {"{\"object\": \"Canvas/Panel\"}", "{\"path\": \"Canvas/Panel\"}",
         "$.states[0].actions[1].targetObject: matches none of its forms"},
        {"\"type\": \"int\"", "\"type\": \"integer\"", "$.variables[0].type: \"integer\" is none"},
        {"\"ON\": \"A\"", "\"ON\": 1", "$.states[0].transitions.ON: not of type \"string\""},
        {"\"machine\": \"M\",", "", "$: \"machine\" is missing"},
        {"\"states\"", "\"state\"", "$: \"states\" is missing"},
    };
    for (const Case& c : cases) {
        std::string text = good;
        // Replaces the first place where the text occurs. A case whose text is not in the machine
        // makes replace() throw, so it cannot pass by changing nothing.
        text.replace(text.find(c.from), std::string(c.from).size(), c.to);
        const std::string fault = schema.check(Json::parse(text));
        // Found at position 0 means that the fault starts with the expected text; what follows,
        // such as the full list of allowed names, is left open.
        EXPECT_EQ(fault.rfind(c.fault, 0), 0u) << c.to << ": " << fault;
    }
}

TEST(MachineFormat, TheShippedMachinesLoadInTheirScenesWithoutAWord) {
    // Made before the run, so that it also catches what is logged while the scene loads.
    test_support::LogCapture log;
    GameRun run;
    run.load();
    run.step(3);
    EXPECT_EQ(log.count("FSM: "), 0u) << (log.lines.empty() ? "" : log.lines.front());
    // Without a machine in the scene the silence above would prove nothing.
    EXPECT_FALSE(run.rt.scene().findAll<engine::fsm::StateMachine>().empty());
}

}  // namespace
