/*
 * Turns the actions of a registry into two texts that are returned as strings: a Markdown
 * reference and a JSON Schema for machine files. Both rest on one visitor, which an action walks
 * through its settings and which gathers, for each setting, a table row and a schema fragment. The
 * Markdown side uses the rows, the schema side the fragments, so a setting added to an action
 * shows up in both. Since the visitor reads the values an action holds at that moment, the
 * defaults are right only for an action fresh from the registry.
 */
#include "engine/fsm/ActionReference.h"

#include <nlohmann/json.hpp>

#include "engine/fsm/Action.h"
#include "engine/fsm/ActionRegistry.h"
#include "engine/fsm/Settings.h"

namespace engine::fsm {

namespace {

using Json = nlohmann::ordered_json;

/// Reads each setting's kind and value off a fresh action.
class Describe : public Settings {
  public:
    // Filled side by side by `add`: `out` keeps the order of the visit for the table, `properties`
    // is keyed by setting name for the schema.
    std::vector<ActionReference::Setting> out;
    Json properties = Json::object();

    // The kind alone decides the text. A default that is a particular object has no path to print
    // here, so it reads "an object".
    void target(const char* name, Target& v) override {
        add(name, "target",
            v.kind == Target::Kind::Owner  ? "\"owner\""
            : v.kind == Target::Kind::None ? "null"
                                           : "an object",
            Json{{"$ref", "#/definitions/target"}});
    }
    void event(const char* name, std::string& v) override {
        add(name, "event", v.empty() ? "none" : "\"" + v + "\"",
            Json{{"$ref", "#/definitions/event"}});
    }
    // The five overloads differ only in the type word they pass on; the shared template does the
    // rest.
    void variable(const char* name, std::shared_ptr<BoolVar>& v) override { var(name, "bool", v); }
    void variable(const char* name, std::shared_ptr<IntVar>& v) override { var(name, "int", v); }
    void variable(const char* name, std::shared_ptr<FloatVar>& v) override {
        var(name, "float", v);
    }
    void variable(const char* name, std::shared_ptr<StringVar>& v) override {
        var(name, "string", v);
    }
    void variable(const char* name, std::shared_ptr<ObjectVar>& v) override {
        var(name, "object", v);
    }
    void value(const char* name, bool& v) override {
        add(name, "bool", v ? "true" : "false", Json{{"type", "boolean"}});
    }
    void value(const char* name, int32_t& v) override {
        add(name, "int", std::to_string(v), Json{{"type", "integer"}});
    }
    void value(const char* name, float& v) override {
        // Widened to double and printed by the JSON library, so the default has the form a machine
        // file uses: 1.0f reads 1.0.
        add(name, "float", Json(static_cast<double>(v)).dump(), Json{{"type", "number"}});
    }
    void value(const char* name, std::string& v) override {
        // Dumping through JSON adds the quotes and escapes any special characters in the text.
        add(name, "string", Json(v).dump(), Json{{"type", "string"}});
    }

  private:
    template <class V>
    void var(const char* name, const char* type, const std::shared_ptr<V>& v) {
        // A null pointer means that no variable is bound, which is shown as "none". The schema
        // fragment is the same for every variable type, so a name of the wrong type passes the
        // schema and is caught only by the reader.
        add(name, std::string(type) + " variable", v ? "\"" + v->name() + "\"" : "none",
            Json{{"$ref", "#/definitions/variable"}});
    }
    void add(const char* name, std::string type, std::string value, Json schema) {
        out.push_back({name, std::move(type), std::move(value)});
        properties[name] = std::move(schema);
    }
};

// `name` must be known to the registry, because `make` gives nullptr otherwise and the result is
// used unchecked; the caller takes its names from `names()`. The action dies on return, while the
// result holds only copies.
Describe describe(const ActionRegistry& actions, const std::string& name) {
    Describe d;
    std::unique_ptr<Action> a = actions.make(name);
    a->settings(d);
    return d;
}

}  // namespace

// The visitor gets the settings by reference but only reads them, so the action is unchanged
// afterwards.
std::vector<ActionReference::Setting> ActionReference::settingsOf(Action& action) {
    Describe d;
    action.settings(d);
    return d.out;
}

std::string ActionReference::markdown(const ActionRegistry& actions) {
    std::string s =
        "# State actions\n\n"
        "Made from the action registry by `engine/fsm/ActionReference.cpp`; a test holds this "
        "file to it (see README, State machines). Machine files are described by "
        "`docs/machine.schema.json`, made the same way.\n\n"
        "Every setting may be left out of a machine file: it keeps the default below. The "
        "kinds:\n\n"
        "- **target**: `\"owner\"`, the machine's own object (the default of every action's "
        "target); `{\"object\": \"Root/Child\"}`, a path from a scene root (inactive objects "
        "included); `null`, nothing (the action then does nothing to an object).\n"
        "- **event**: an event name, sent to the action's own machine; none (left out or \"\") "
        "sends nothing.\n"
        "- **T variable**: the name of a variable of type T of the machine or of the global set; "
        "none (left out or `null`) is read as T's zero and written nowhere.\n"
        "- **bool**, **int**, **float**, **string**: a value of that type.\n\n"
        "A state's actions run in order. On enter each action's enter hook runs; then every "
        "frame the update hook of each action that has not finished; when the state is left, "
        "each action's exit hook. Once every action of a state has finished, the machine sends "
        "`FINISHED`.\n";
    // Names come sorted, so the same registry gives the same text each time, and a test can
    // compare it with a stored file.
    for (const std::string& name : actions.names()) {
        std::unique_ptr<Action> a = actions.make(name);
        const ActionDoc doc = a->doc();
        s += "\n## " + name + "\n\n" + doc.what + "\n\n";
        // The action that gave the doc is visited here too; nothing has run on it in between, so
        // its settings are still the defaults.
        const std::vector<Setting> settings = settingsOf(*a);
        if (settings.empty()) {
            s += "No settings.\n\n";
        } else {
            s += "| Setting | Type | Default |\n|---|---|---|\n";
            for (const Setting& st : settings)
                s += "| `" + st.name + "` | " + st.type + " | " + st.defaultValue + " |\n";
            s += "\n";
        }
        // An empty hook text means that the hook does nothing, and it is spelled out so that no
        // list entry ends blank.
        auto hook = [](const char* text) { return *text ? std::string(text) : "nothing."; };
        s += "- On enter: " + hook(doc.onEnter) + "\n";
        s += "- On update: " + hook(doc.onUpdate) + "\n";
        s += "- On exit: " + hook(doc.onExit) + "\n";
    }
    return s;
}

std::string ActionReference::schema(const ActionRegistry& actions) {
    const Json name = {{"type", "string"}, {"minLength", 1}};
    // "value" has an empty schema, which accepts anything: its proper type depends on the "type"
    // beside it, and the reader checks that.
    Json variable = {{"type", "object"},
                     {"required", {"name", "type"}},
                     {"additionalProperties", false},
                     {"properties",
                      {{"name", name},
                       {"type", {{"enum", {"bool", "int", "float", "string", "object"}}}},
                       {"value", Json::object()}}}};
    // An object with one member needs the double braces. {{"type", "string"}} becomes an object,
    // while {"type", "string"} alone would become an array of two strings.
    Json transitions = {{"type", "object"}, {"additionalProperties", {{"type", "string"}}}};
    Json actionNames = Json::array();
    Json perAction = Json::array();
    for (const std::string& n : actions.names()) {
        actionNames.push_back(n);
        Describe d = describe(actions, n);
        // "action" has to be listed with the settings: `additionalProperties` false looks only at
        // the properties beside it, so without this entry every action would be refused for naming
        // its kind.
        Json properties = {{"action", {{"const", n}}}};
        for (auto& [key, value] : d.properties.items()) properties[key] = value;
        // Each action adds one condition: if "action" equals this name, only its own settings are
        // allowed. For IntAdd these are variable, add and everyFrame; a member "ad" is then
        // refused.
        perAction.push_back(
            {{"if", {{"properties", {{"action", {{"const", n}}}}}}},
             {"then", {{"properties", properties}, {"additionalProperties", false}}}});
    }
    // Built last because it copies `actionNames` and `perAction` in. The general "action"
    // definition leaves other members open on purpose: closing it there would refuse every
    // setting, so the conditions under `allOf` do it for each kind.
    Json schema = {
        {"$schema", "http://json-schema.org/draft-07/schema#"},
        {"title", "state machine file"},
        {"description",
         "A machine file. Made from the action registry by engine/fsm/ActionReference.cpp; the "
         "reader checks more than this (names of states and variables, types of variables, "
         "object paths, events)."},
        {"type", "object"},
        {"required", {"machine", "states"}},
        {"additionalProperties", false},
        {"properties",
         {{"machine", name},
          {"variables", {{"type", "array"}, {"items", {{"$ref", "#/definitions/declaration"}}}}},
          {"globals", {{"type", "array"}, {"items", {{"$ref", "#/definitions/declaration"}}}}},
          {"events", {{"type", "array"}, {"items", name}}},
          {"start", name},
          {"globalTransitions", {{"$ref", "#/definitions/transitions"}}},
          {"states",
           {{"type", "array"}, {"minItems", 1}, {"items", {{"$ref", "#/definitions/state"}}}}}}},
        {"definitions",
         {{"declaration", variable},
          {"transitions", transitions},
          {"state",
           {{"type", "object"},
            {"required", {"name"}},
            {"additionalProperties", false},
            {"properties",
             {{"name", name},
              {"actions", {{"type", "array"}, {"items", {{"$ref", "#/definitions/action"}}}}},
              {"transitions", {{"$ref", "#/definitions/transitions"}}}}}}},
          {"target",
           {{"anyOf",
             {{{"const", "owner"}},
              {{"type", "null"}},
              {{"type", "string"}},
              {{"type", "object"},
               {"required", {"object"}},
               {"additionalProperties", false},
               {"properties", {{"object", {{"type", "string"}}}}}}}}}},
          {"event", {{"type", "string"}}},
          {"variable", {{"type", {"string", "null"}}}},
          {"action",
           {{"type", "object"},
            {"required", {"action"}},
            {"properties", {{"action", {{"enum", actionNames}}}}},
            {"allOf", perAction}}}}}};
    return schema.dump(2) + "\n";
}

}  // namespace engine::fsm
