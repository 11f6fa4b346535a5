/*
 * Turns the JSON text of a machine file into the variables, states, actions and transitions of a
 * StateMachine. The order of the build matters: variables exist before actions bind to them, and
 * state names before transitions point at them. Each action presents its settings to a visitor,
 * which fills them from the JSON and notes which names were asked for, so that misspelt members
 * can be refused. The first error found stops the build with an exception that gives file and
 * line; place() logs it and clears the machine.
 */
#include "engine/fsm/MachineFile.h"

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/fsm/ActionRegistry.h"
#include "engine/fsm/Settings.h"
#include "engine/fsm/StateMachine.h"
#include "engine/io/JsonNode.h"
#include "engine/io/Resources.h"
#include "engine/platform/Log.h"

namespace engine::fsm {

namespace {

// Context of a single build. The machine and the registry are held by reference and must outlive
// it; build() makes one as a temporary and runs it once.
class Builder {
  public:
    Builder(StateMachine& machine, std::string fileName, const ActionRegistry& actions)
        : machine_(machine), file_(std::move(fileName)), actions_(actions) {}

    // The machine's name joins the message once run() has read it; a syntax error carries only
    // file and line. Because this never returns, callers can use a pointer or value straight after
    // the check that guards it.
    [[noreturn]] void fail(int line, const std::string& what) const {
        std::string where = file_ + ":" + std::to_string(line) + ": ";
        if (!machineName_.empty()) where += "machine \"" + machineName_ + "\": ";
        throw MachineFileError(where + what);
    }

    // A missing member is reported at the line of the node that should hold it, a member of the
    // wrong kind at its own line. The result is a reference into the parsed tree, so it must not
    // outlive the root held by run().
    const JsonNode& need(const JsonNode& node, const char* name, JsonNode::Kind kind) const {
        const JsonNode* m = node.member(name);
        if (!m) fail(node.line, std::string("\"") + name + "\" is missing");
        if (m->kind != kind)
            fail(m->line, std::string("\"") + name + "\" must be " + article(kind));
        return *m;
    }

    static std::string article(JsonNode::Kind kind) {
        std::string word = JsonNode::kindName(kind);
        return (word[0] == 'a' || word[0] == 'o' ? "an " : "a ") + word;
    }

    // Refuses members outside the known list. Without this a misspelt optional member, such as
    // "transition" for "transitions", would be dropped without a word.
    void checkMembers(const JsonNode& node, std::initializer_list<const char*> known,
                      const std::string& what) const {
        for (const auto& m : node.members) {
            bool ok = false;
            for (const char* k : known) ok = ok || m.first == k;
            if (!ok) fail(m.second.line, "unknown member \"" + m.first + "\" in " + what);
        }
    }

    void run(const std::string& text) {
        JsonNode root;
        try {
            root = JsonNode::parse(text);
        } catch (const JsonSyntaxError& e) {
            // Gives a syntax error the same form and exception type as the other errors of the
            // file.
            fail(e.line(), e.what());
        }
        if (!root.isObject()) fail(root.line, "a machine file holds one JSON object");
        // Read before the member check so that this check and all later errors can name the
        // machine.
        machineName_ = need(root, "machine", JsonNode::Kind::String).text;
        if (machineName_.empty()) fail(root.line, "the machine needs a name");
        checkMembers(root,
                     {"machine", "variables", "globals", "start", "globalTransitions", "states"},
                     "the machine");
        machine_.machineName = machineName_;

        // need() runs only when the member is present: leaving the list out is fine, but giving it
        // the wrong kind is still an error.
        if (root.member("variables"))
            declare(need(root, "variables", JsonNode::Kind::Array), machine_.variables(), false);
        if (root.member("globals"))
            declare(need(root, "globals", JsonNode::Kind::Array), machine_.globals(), true);

        const JsonNode& states = need(root, "states", JsonNode::Kind::Array);
        if (states.items.empty()) fail(states.line, "the machine has no states");
        // Names first, so that transitions may name states further down.
        for (const JsonNode& s : states.items) {
            if (!s.isObject()) fail(s.line, "a state must be an object");
            const JsonNode& name = need(s, "name", JsonNode::Kind::String);
            if (machine_.findState(name.text))
                fail(name.line, "state \"" + name.text + "\" is defined twice");
            machine_.addState(name.text);
        }
        // Second pass: with all names registered, a transition in the first state can lead to the
        // last one.
        for (const JsonNode& s : states.items) state(s);

        if (root.member("globalTransitions")) {
            const JsonNode& g = need(root, "globalTransitions", JsonNode::Kind::Object);
            for (const auto& t : g.members)
                machine_.addGlobalTransition(t.first, stateName(t.second));
        }
        // Without "start" the first state in the file is used. Its "name" was checked in the first
        // pass, which is why member() is dereferenced here without a test.
        if (root.member("start"))
            machine_.setStartState(stateName(need(root, "start", JsonNode::Kind::String)));
        else
            machine_.setStartState(states.items.front().member("name")->text);
    }

  private:
    // Accepts only states already added to the machine, so it must not be called before the first
    // pass over the states is complete.
    std::string stateName(const JsonNode& node) const {
        if (!node.isString()) fail(node.line, "a state is named by a string");
        if (!machine_.findState(node.text)) fail(node.line, "no state named \"" + node.text + "\"");
        return node.text;
    }

    // Matches against typeName(), so files use the same words as the error messages. `out` stays
    // untouched when the word is unknown.
    static bool parseType(const std::string& word, VarType& out) {
        for (VarType t :
             {VarType::Bool, VarType::Int, VarType::Float, VarType::String, VarType::Object})
            if (word == typeName(t)) {
                out = t;
                return true;
            }
        return false;
    }

    // Serves both lists; `global` changes only how a name already in the set is treated and how
    // the error is worded.
    void declare(const JsonNode& list, Variables& set, bool global) {
        for (const JsonNode& v : list.items) {
            if (!v.isObject()) fail(v.line, "a variable must be an object");
            checkMembers(v, {"name", "type", "value"}, "a variable");
            const JsonNode& name = need(v, "name", JsonNode::Kind::String);
            const JsonNode& typeNode = need(v, "type", JsonNode::Kind::String);
            if (name.text.empty()) fail(name.line, "a variable needs a name");
            VarType type;
            if (!parseType(typeNode.text, type))
                fail(typeNode.line, "unknown variable type \"" + typeNode.text +
                                        "\" (bool, int, float, string or object)");
            // The `continue` also passes over "value": the set keeps the variable it has, and the
            // value in this file is neither applied nor checked. A different type under the same
            // name is an error, as is any repeat among the machine's own variables.
            if (std::shared_ptr<Variable> old = set.findAny(name.text)) {
                // The global set is shared by every machine: the same declaration is fine.
                if (global && old->type() == type) continue;
                fail(name.line, std::string(global ? "global " : "") + "variable \"" + name.text +
                                    "\" is defined twice");
            }
            // The value is optional; without it the variable starts as false, 0, an empty string
            // or no object. A value that is present must fit the type.
            const JsonNode* value = v.member("value");
            std::string what = "variable \"" + name.text + "\"";
            switch (type) {
                case VarType::Bool:
                    set.add<BoolVar>(name.text, value ? readBool(*value, what) : false);
                    break;
                case VarType::Int:
                    set.add<IntVar>(name.text, value ? readInt(*value, what) : 0);
                    break;
                case VarType::Float:
                    set.add<FloatVar>(name.text, value ? readFloat(*value, what) : 0.0f);
                    break;
                case VarType::String:
                    set.add<StringVar>(name.text, value ? readString(*value, what) : "");
                    break;
                case VarType::Object: {
                    Ref<Object> o;
                    // Null and a missing value both leave the reference empty; a path must lead to
                    // an object that exists while the file is being built.
                    if (value && value->kind != JsonNode::Kind::Null)
                        o = Ref<Object>(findPath(*value, what));
                    set.add<ObjectVar>(name.text, o);
                    break;
                }
            }
        }
    }

    bool readBool(const JsonNode& n, const std::string& what) const {
        if (!n.isBool()) fail(n.line, what + " must be true or false");
        return n.boolean;
    }
    int32_t readInt(const JsonNode& n, const std::string& what) const {
        // The range is tested before the cast, since the target type could not hold a larger
        // number: 2147483647 passes, 2147483648 is refused.
        if (!n.isNumber() || !n.integral || n.number < std::numeric_limits<int32_t>::min() ||
            n.number > std::numeric_limits<int32_t>::max())
            fail(n.line, what + " must be a whole number (32 bits)");
        return static_cast<int32_t>(n.number);
    }
    float readFloat(const JsonNode& n, const std::string& what) const {
        // Tested after narrowing to float: a number such as 1e39 is finite in the file but becomes
        // infinite as a float, and is refused.
        if (!n.isNumber() || !std::isfinite(static_cast<float>(n.number)))
            fail(n.line, what + " must be a number");
        return static_cast<float>(n.number);
    }
    std::string readString(const JsonNode& n, const std::string& what) const {
        if (!n.isString()) fail(n.line, what + " must be a string");
        return n.text;
    }

    /// {"object": "A/B/C"} or "A/B/C": a path from a scene root.
    Object* findPath(const JsonNode& n, const std::string& what) const {
        // Both spellings end up in `pathNode`, so the walk below handles one form only.
        const JsonNode* pathNode = &n;
        if (n.isObject()) {
            checkMembers(n, {"object"}, what);
            pathNode = &need(n, "object", JsonNode::Kind::String);
        }
        if (!pathNode->isString())
            fail(n.line, what + " must name an object: {\"object\": \"path\"}");
        const std::string& path = pathNode->text;
        // Splits at each slash: "A/B/C" gives three parts, "A" gives one. Even an empty path gives
        // one empty part, so parts[0] exists for the root search.
        std::vector<std::string> parts;
        size_t from = 0;
        for (;;) {
            size_t slash = path.find('/', from);
            // Without a further slash, npos as the length takes the rest of the string.
            parts.push_back(path.substr(from, slash == std::string::npos ? slash : slash - from));
            if (slash == std::string::npos) break;
            from = slash + 1;
        }
        Object* at = nullptr;
        // The first root with the name wins. Roots waiting to be destroyed are passed over, so a
        // setting does not bind to an object about to go.
        for (Object* r : machine_.scene().roots())
            if (r->name() == parts[0] && !r->destroyRequested()) {
                at = r;
                break;
            }
        // Stops at the first part that has no matching child; the check below then reports the
        // whole path.
        for (size_t i = 1; at && i < parts.size(); ++i) at = at->findChild(parts[i]);
        if (!at) fail(pathNode->line, what + ": no object at \"" + path + "\"");
        return at;
    }

    // The visitor that carries JSON values into an action's settings. A setting absent from the
    // JSON is left alone and keeps the default from reset(). It refers to the builder and the node
    // without owning them, so it must not outlive the loop step in state() that makes it.
    class JsonSettings : public Settings {
      public:
        JsonSettings(const Builder& b, const JsonNode& node, std::string action)
            : b_(b), node_(node), action_(std::move(action)) {}

        // The names the action has asked for, present in the JSON or not. It starts with "action"
        // because that member picks the kind and is not a setting.
        std::vector<std::string> used{"action"};

        // Null clears the target, which differs from leaving the setting out. The plain string
        // "owner" is reserved: a root object of that name is reached with {"object": "owner"}.
        void target(const char* name, Target& value) override {
            const JsonNode* n = take(name);
            if (!n) return;
            if (n->kind == JsonNode::Kind::Null)
                value = Target{};
            else if (n->isString() && n->text == "owner")
                value = Target::owner();
            else
                value = Target::of(*b_.findPath(*n, where(name)));
        }
        void event(const char* name, std::string& value) override {
            if (const JsonNode* n = take(name)) value = b_.readString(*n, where(name));
        }
        void variable(const char* name, std::shared_ptr<BoolVar>& v) override { bind(name, v); }
        void variable(const char* name, std::shared_ptr<IntVar>& v) override { bind(name, v); }
        void variable(const char* name, std::shared_ptr<FloatVar>& v) override { bind(name, v); }
        void variable(const char* name, std::shared_ptr<StringVar>& v) override { bind(name, v); }
        void variable(const char* name, std::shared_ptr<ObjectVar>& v) override { bind(name, v); }
        void value(const char* name, bool& v) override {
            if (const JsonNode* n = take(name)) v = b_.readBool(*n, where(name));
        }
        void value(const char* name, int32_t& v) override {
            if (const JsonNode* n = take(name)) v = b_.readInt(*n, where(name));
        }
        void value(const char* name, float& v) override {
            if (const JsonNode* n = take(name)) v = b_.readFloat(*n, where(name));
        }
        void value(const char* name, std::string& v) override {
            if (const JsonNode* n = take(name)) v = b_.readString(*n, where(name));
        }

      private:
        std::string where(const char* name) const {
            return "setting \"" + std::string(name) + "\" of " + action_;
        }
        // Notes the name even when the member is absent, since `used` stands for what the action
        // accepts, not what the file holds.
        const JsonNode* take(const char* name) {
            used.push_back(name);
            return node_.member(name);
        }
        // The machine's own variables are searched first, so a local one hides a global of the
        // same name.
        template <class V>
        void bind(const char* name, std::shared_ptr<V>& out) {
            const JsonNode* n = take(name);
            if (!n) return;
            // Null unbinds the setting explicitly, without an error.
            if (n->kind == JsonNode::Kind::Null) {
                out.reset();
                return;
            }
            if (!n->isString()) b_.fail(n->line, where(name) + " names a variable: a string");
            std::shared_ptr<Variable> v = b_.machine_.variables().findAny(n->text);
            if (!v) v = b_.machine_.globals().findAny(n->text);
            if (!v) b_.fail(n->line, where(name) + ": no variable named \"" + n->text + "\"");
            // static_pointer_cast checks nothing at run time; this test is what keeps an int
            // variable out of a float setting.
            if (v->type() != V::kType)
                b_.fail(n->line, where(name) + ": variable \"" + n->text + "\" is " +
                                     typeName(v->type()) + ", the setting needs " +
                                     typeName(V::kType));
            out = std::static_pointer_cast<V>(v);
        }

        const Builder& b_;
        const JsonNode& node_;
        std::string action_;
    };

    void state(const JsonNode& s) {
        checkMembers(s, {"name", "actions", "transitions"}, "a state");
        // The first pass checked the name and added the state, so neither pointer is null here.
        State& st = *machine_.findState(s.member("name")->text);
        if (s.member("actions")) {
            for (const JsonNode& a : need(s, "actions", JsonNode::Kind::Array).items) {
                if (!a.isObject()) fail(a.line, "an action must be an object");
                const JsonNode& kind = need(a, "action", JsonNode::Kind::String);
                std::unique_ptr<Action> action = actions_.make(kind.text);
                if (!action) fail(kind.line, "unknown action \"" + kind.text + "\"");
                JsonSettings settings(*this, a, kind.text);
                // Has to run before the loop below, because this call fills `used`.
                // FadeCanvasGroup, for example, asks for targetObject, to, time and finishEvent,
                // so a member "duration" is refused.
                action->settings(settings);
                for (const auto& m : a.members) {
                    bool known = false;
                    for (const std::string& u : settings.used) known = known || u == m.first;
                    if (!known)
                        fail(m.second.line, kind.text + " has no setting \"" + m.first + "\"");
                }
                // Ownership passes to the state only after all settings were read and checked.
                st.append(std::move(action));
            }
        }
        if (s.member("transitions"))
            for (const auto& t : need(s, "transitions", JsonNode::Kind::Object).members)
                st.addTransition(t.first, stateName(t.second));
    }

    StateMachine& machine_;
    std::string file_;
    const ActionRegistry& actions_;
    std::string machineName_;
};

}  // namespace

void MachineFile::build(StateMachine& machine, const std::string& fileName, const std::string& text,
                        const ActionRegistry& actions) {
    Builder(machine, fileName, actions).run(text);
}

// The machine is added before the file is read, so the object carries one even when the build
// fails, and the returned reference is valid either way.
StateMachine& MachineFile::place(Object& object, const std::string& resourceName) {
    StateMachine& machine = object.add<StateMachine>();
    Runtime& rt = object.scene().runtime();
    // Only for error messages; the load itself takes the resource name without the extension.
    const std::string fileName = resourceName + ".json";
    try {
        // Loading sits inside the try, so an exception from it is logged and handled like one from
        // the build.
        build(machine, fileName, rt.resources().loadText(resourceName),
              rt.service<ActionRegistry>());
    } catch (const std::exception& e) {
        Log::shared().error(std::string("FSM: ") + e.what());
        // A machine that failed half-way must not run what it holds.
        machine.clear();
    }
    return machine;
}

}  // namespace engine::fsm
