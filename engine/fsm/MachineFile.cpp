/*
 * Builds a state machine from the JSON text of a machine file and checks it on the way. The order
 * matters: variables come first, then the names of all states, then their actions and transitions,
 * because each step looks up names the earlier ones made. While states are read, the events sent
 * and the events waited for are noted down, and two closing checks compare them and look for
 * states that cannot be entered. An error throws at once with file and line, while warnings are
 * collected and returned. `place` wraps this for game objects: it logs both kinds and empties a
 * machine whose build failed.
 */
#include "engine/fsm/MachineFile.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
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

// Serves one file: the notes it gathers are not cleared between runs. The machine and the registry
// are held by reference and must outlive it.
class Builder {
  public:
    Builder(StateMachine& machine, std::string fileName, const ActionRegistry& actions)
        : machine_(machine), file_(std::move(fileName)), actions_(actions) {}

    // Until the machine's name is read, the prefix has only file and line, as in `door.json:3: `;
    // after that `machine "door": ` follows.
    std::string at(int line) const {
        std::string where = file_ + ":" + std::to_string(line) + ": ";
        if (!machineName_.empty()) where += "machine \"" + machineName_ + "\": ";
        return where;
    }
    // Leaves the machine as far as it was built; nothing is undone here, so whoever catches the
    // error must clear it.
    [[noreturn]] void fail(int line, const std::string& what) const {
        throw MachineFileError(at(line) + what);
    }
    void warn(int line, const std::string& what) { warnings_.push_back(at(line) + what); }
    std::vector<std::string> takeWarnings() { return std::move(warnings_); }

    // An absent member is reported at the line of the object that lacks it, a member of the wrong
    // kind at its own line. The result points into the parsed tree, so it is valid only while that
    // tree lives.
    const JsonNode& need(const JsonNode& node, const char* name, JsonNode::Kind kind) const {
        const JsonNode* m = node.member(name);
        if (!m) fail(node.line, std::string("\"") + name + "\" is missing");
        if (m->kind != kind)
            fail(m->line, std::string("\"") + name + "\" must be " + article(kind));
        return *m;
    }

    // Picks "an" before a or o, so a kind called "array" reads "must be an array".
    static std::string article(JsonNode::Kind kind) {
        std::string word = JsonNode::kindName(kind);
        return (word[0] == 'a' || word[0] == 'o' ? "an " : "a ") + word;
    }

    // Refusing unknown members turns a misspelt optional one, such as "varables", into an error;
    // otherwise it would be skipped without a word.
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
            // Rethrown as a machine file error, so that a syntax error carries the file name and
            // line like the others.
            fail(e.line(), e.what());
        }
        if (!root.isObject()) fail(root.line, "a machine file holds one JSON object");
        // Stored before the other checks, so that their messages can name the machine.
        machineName_ = need(root, "machine", JsonNode::Kind::String).text;
        if (machineName_.empty()) fail(root.line, "the machine needs a name");
        checkMembers(
            root,
            {"machine", "variables", "globals", "events", "start", "globalTransitions", "states"},
            "the machine");
        // Optional sections are looked up first, because `need` fails on an absent member.
        if (root.member("events"))
            for (const JsonNode& e : need(root, "events", JsonNode::Kind::Array).items) {
                if (!e.isString() || e.text.empty())
                    fail(e.line, "\"events\" lists event names, as strings");
                outside_.insert(e.text);
            }
        machine_.machineName = machineName_;

        // Variables must exist before the states are read: a setting that names a variable is
        // bound to it right then, and an unknown name is an error.
        if (root.member("variables"))
            declare(need(root, "variables", JsonNode::Kind::Array), machine_.variables(), false);
        if (root.member("globals"))
            declare(need(root, "globals", JsonNode::Kind::Array), machine_.globals(), true);

        const JsonNode& states = need(root, "states", JsonNode::Kind::Array);
        // The default start state below takes the first item, so the list must hold at least one.
        if (states.items.empty()) fail(states.line, "the machine has no states");
        // Names first, so that transitions may name states further down.
        for (const JsonNode& s : states.items) {
            if (!s.isObject()) fail(s.line, "a state must be an object");
            const JsonNode& name = need(s, "name", JsonNode::Kind::String);
            if (machine_.findState(name.text))
                fail(name.line, "state \"" + name.text + "\" is defined twice");
            machine_.addState(name.text);
        }
        // Second pass: each state is filled now that every name can be found.
        for (const JsonNode& s : states.items) state(s);

        if (root.member("globalTransitions")) {
            const JsonNode& g = need(root, "globalTransitions", JsonNode::Kind::Object);
            for (const auto& t : g.members) {
                machine_.addGlobalTransition(t.first, stateName(t.second));
                // The empty state name marks the transition as global for `checkEvents`.
                taken_.push_back({t.first, "", t.second.text, t.second.line});
            }
        }
        // Without "start" the first state of the file is used. Its "name" can be read unchecked,
        // because the first pass has already required it.
        if (root.member("start"))
            machine_.setStartState(stateName(need(root, "start", JsonNode::Kind::String)));
        else
            machine_.setStartState(states.items.front().member("name")->text);
        // Both checks come last: they need every action and transition noted, and the start state
        // set.
        checkEvents();
        checkReach(states);
    }

  private:
    /// An event an action sends, from its state.
    struct Sent {
        std::string event;
        std::string state;
        std::string action;
        // The line of the setting, or of the action when the event is a default that the file does
        // not mention.
        int line;
    };
    /// A transition: on `event` from `state` ("" for a global one) to `to`.
    struct Taken {
        std::string event;
        std::string state;
        std::string to;
        int line;
    };

    // Edit distance with a single row: after round i, row[j] is the number of edits from the first
    // i letters of `a` to the first j of `b`. `diagonal` keeps the previous round's row[j - 1],
    // which has been overwritten by the time it is needed. "FINISHD" to "FINISHED" gives 1, for
    // one inserted letter.
    static size_t distance(const std::string& a, const std::string& b) {
        std::vector<size_t> row(b.size() + 1);
        for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
        for (size_t i = 1; i <= a.size(); ++i) {
            size_t diagonal = row[0];
            row[0] = i;
            for (size_t j = 1; j <= b.size(); ++j) {
                const size_t up = row[j];
                row[j] = std::min(
                    {row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
                diagonal = up;
            }
        }
        return row[b.size()];
    }

    /// ` (did you mean "X"?)` for the nearest of `names` within two edits, or "".
    static std::string nearest(const std::string& word, const std::set<std::string>& names) {
        std::string best;
        // Starts one above the limit, so only distances 0 to 2 get in. On a tie the first name in
        // sorted order stays, as a later one must be strictly nearer.
        size_t bestDistance = 3;
        for (const std::string& n : names)
            if (const size_t d = distance(word, n); d < bestDistance) {
                best = n;
                bestDistance = d;
            }
        return best.empty() ? "" : " (did you mean \"" + best + "\"?)";
    }

    /// Actions send events to their own machine while their state is active: a state's
    /// transition waits for an event an action of that state sends, a global one for an event
    /// any action sends; FINISHED is the machine's own, and "events" lists those that come from
    /// outside (game code, the live view). Anything else can never be taken.
    void checkEvents() {
        // The events known anywhere in the machine, used to suggest a name for a global
        // transition.
        std::set<std::string> everywhere = outside_;
        everywhere.insert(StateMachine::kFinished);
        for (const Sent& s : sent_) everywhere.insert(s.event);
        for (const Taken& t : taken_) {
            // What can arrive while this transition is open. If state "idle" waits for "shot" and
            // only an action of "fire" sends it, "shot" is not in the set and the build fails,
            // although the event exists elsewhere. For a global transition every sent event
            // counts.
            std::set<std::string> here = outside_;
            here.insert(StateMachine::kFinished);
            for (const Sent& s : sent_)
                if (t.state.empty() || s.state == t.state) here.insert(s.event);
            if (here.count(t.event)) continue;
            const std::string from =
                t.state.empty() ? "the global transition" : "state \"" + t.state + "\"";
            const std::string senders =
                t.state.empty() ? "no action of the machine" : "no action of the state";
            fail(t.line, from + " waits for event \"" + t.event + "\", which " + senders +
                             " sends" + nearest(t.event, t.state.empty() ? everywhere : here) +
                             "; a transition takes an event its state's actions send, " +
                             StateMachine::kFinished + ", or one listed in \"events\"");
        }
        // The other direction only warns: an event nobody takes does no harm to the run. A global
        // transition counts as taking it, whatever the state.
        for (const Sent& s : sent_) {
            const State* state = machine_.findState(s.state);
            bool takenHere = state && state->target(s.event);
            for (const Transition& g : machine_.globalTransitions())
                takenHere = takenHere || g.event == s.event;
            if (!takenHere)
                warn(s.line, s.action + " in state \"" + s.state + "\" sends event \"" + s.event +
                                 "\", which no transition of the state takes: it does nothing");
        }
    }

    /// States that no chain of transitions from the start state enters.
    void checkReach(const JsonNode& states) {
        // `open` holds states that are reached but not yet followed. A name enters it only when
        // its insertion into `reached` is new, so circles of transitions end.
        std::set<std::string> reached{machine_.startState()};
        std::vector<std::string> open{machine_.startState()};
        // Global transitions can be taken from any state, so their targets count as reached from
        // the outset.
        for (const Transition& g : machine_.globalTransitions())
            if (reached.insert(g.toState).second) open.push_back(g.toState);
        while (!open.empty()) {
            const State* s = machine_.findState(open.back());
            open.pop_back();
            if (!s) continue;
            for (const Transition& t : s->transitions())
                if (reached.insert(t.toState).second) open.push_back(t.toState);
        }
        // With start A and transitions A to B and C to A, only C is reported: it leads somewhere,
        // but nothing leads to it.
        for (const JsonNode& s : states.items) {
            const JsonNode& name = *s.member("name");
            if (!reached.count(name.text))
                warn(name.line,
                     "state \"" + name.text + "\" is never entered: no transition leads to it");
        }
    }

    // Works only once all states have been added, which is why transitions and the start state are
    // read after the first pass.
    std::string stateName(const JsonNode& node) const {
        if (!node.isString()) fail(node.line, "a state is named by a string");
        if (!machine_.findState(node.text)) fail(node.line, "no state named \"" + node.text + "\"");
        return node.text;
    }

    // Compares with the same words that error messages print, so the two agree. `out` is left
    // untouched when no type matches.
    static bool parseType(const std::string& word, VarType& out) {
        for (VarType t :
             {VarType::Bool, VarType::Int, VarType::Float, VarType::String, VarType::Object})
            if (word == typeName(t)) {
                out = t;
                return true;
            }
        return false;
    }

    // Fills either the machine's own set or the shared one; `global` decides what a name already
    // present means.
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
            const JsonNode* value = v.member("value");
            std::string what = "variable \"" + name.text + "\"";
            // In the machine's own set a second declaration is an error. In the global set the
            // name may come from another machine loaded earlier.
            if (std::shared_ptr<Variable> old = set.findAny(name.text)) {
                if (!global) fail(name.line, "variable \"" + name.text + "\" is defined twice");
                // The global set is shared by every machine: the same declaration again is
                // fine, another type or starting value would be decided by the load order.
                const std::string start = startText(type, value, what);
                // The recorded first declaration may be absent, when the variable was put into the
                // set some other way; then only the type is compared. A repeat that matches is
                // skipped, so the variable keeps its current value and is not set back. If one
                // file starts int "score" at 0 and another at 5, the second fails, naming the
                // place of the first.
                auto first = machine_.globals().declarations.find(name.text);
                if (old->type() == type && (first == machine_.globals().declarations.end() ||
                                            first->second.start == start))
                    continue;
                std::string before = std::string(typeName(old->type()));
                if (first != machine_.globals().declarations.end())
                    before += " starting at " + first->second.start + " in " + first->second.where;
                fail(name.line, "global variable \"" + name.text + "\" is declared as " +
                                    typeName(type) + " starting at " + start + ", but it is " +
                                    before);
            }
            // Reached only for a name new to the set, so the record keeps the first declaration
            // for later files to be compared with.
            if (global)
                machine_.globals().declarations[name.text] = {
                    file_ + ":" + std::to_string(name.line), startText(type, value, what)};
            // Without a "value" the variable starts at its type's zero: false, 0, 0.0, an empty
            // text or no object.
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
                    // JSON null means the same as leaving the value out: the reference stays empty
                    // and no path is looked up.
                    if (value && value->kind != JsonNode::Kind::Null)
                        o = Ref<Object>(findPath(*value, what));
                    set.add<ObjectVar>(name.text, o);
                    break;
                }
            }
        }
    }

    /// The starting value as the view shows it (read and checked as the variable would be).
    std::string startText(VarType type, const JsonNode* value, const std::string& what) const {
        // A throwaway variable makes the text, so two spellings of one value compare equal. An
        // object is shown by its path as written, without looking it up, so "A/B" and {"object":
        // "A/B"} give the same text.
        switch (type) {
            case VarType::Bool:
                return BoolVar("", value ? readBool(*value, what) : false).text();
            case VarType::Int:
                return IntVar("", value ? readInt(*value, what) : 0).text();
            case VarType::Float:
                return FloatVar("", value ? readFloat(*value, what) : 0.0f).text();
            case VarType::String:
                return StringVar("", value ? readString(*value, what) : "").text();
            case VarType::Object:
                return value && value->isString() ? value->text
                       : value && value->isObject() && value->member("object")
                           ? value->member("object")->text
                           : "none";
        }
        return "";
    }

    bool readBool(const JsonNode& n, const std::string& what) const {
        if (!n.isBool()) fail(n.line, what + " must be true or false");
        return n.boolean;
    }
    // Fractions are refused, not rounded, and the range is checked before the conversion:
    // 2147483647 passes, 2147483648 fails.
    int32_t readInt(const JsonNode& n, const std::string& what) const {
        if (!n.isNumber() || !n.integral || n.number < std::numeric_limits<int32_t>::min() ||
            n.number > std::numeric_limits<int32_t>::max())
            fail(n.line, what + " must be a whole number (32 bits)");
        return static_cast<int32_t>(n.number);
    }
    // The test is written as "not within range" so that a value that is not a number fails too,
    // since every comparison with it is false.
    float readFloat(const JsonNode& n, const std::string& what) const {
        // Compared before the conversion: a double past the largest float has no float value.
        if (!n.isNumber() || !(std::fabs(n.number) <= std::numeric_limits<float>::max()))
            fail(n.line, what + " must be a number within the range of a float");
        return static_cast<float>(n.number);
    }
    std::string readString(const JsonNode& n, const std::string& what) const {
        if (!n.isString()) fail(n.line, what + " must be a string");
        return n.text;
    }

    /// {"object": "A/B/C"} or "A/B/C": a path from a scene root.
    Object* findPath(const JsonNode& n, const std::string& what) const {
        const JsonNode* pathNode = &n;
        if (n.isObject()) {
            // In the object form "object" is the only member allowed.
            checkMembers(n, {"object"}, what);
            pathNode = &need(n, "object", JsonNode::Kind::String);
        }
        if (!pathNode->isString())
            fail(n.line, what + " must name an object: {\"object\": \"path\"}");
        const std::string& path = pathNode->text;
        std::vector<std::string> parts;
        size_t from = 0;
        // Cuts at each slash, so "A/B/C" gives A, B and C. A path without a slash gives one part,
        // so `parts[0]` exists in every case.
        for (;;) {
            size_t slash = path.find('/', from);
            parts.push_back(path.substr(from, slash == std::string::npos ? slash : slash - from));
            if (slash == std::string::npos) break;
            from = slash + 1;
        }
        // The first root of that name wins, passing over roots already asked to be destroyed.
        Object* at = nullptr;
        for (Object* r : machine_.scene().roots())
            if (r->name() == parts[0] && !r->destroyRequested()) {
                at = r;
                break;
            }
        // Goes down one child per part and stops as soon as one is not found, leaving `at` null
        // for the error below.
        for (size_t i = 1; at && i < parts.size(); ++i) at = at->findChild(parts[i]);
        if (!at) fail(pathNode->line, what + ": no object at \"" + path + "\"");
        return at;
    }

    class JsonSettings : public Settings {
      public:
        // Visitor that writes one action's JSON members into its settings. A setting absent from
        // the file is left alone and so keeps its default. It refers to the builder and the node,
        // and is used only while that action is read.
        JsonSettings(Builder& b, const JsonNode& node, std::string action, std::string state)
            : b_(b), node_(node), action_(std::move(action)), state_(std::move(state)) {}

        // Names accepted as members of the action. "action" is there from the start, because it
        // chooses the kind and is no setting.
        std::vector<std::string> used{"action"};

        // The plain text "owner" is taken before any path lookup; a root object that is itself
        // called owner needs the form {"object": "owner"}.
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
        // Noted even when the value is a default, because the action will send that event all the
        // same and a transition may wait for it. An empty event sends nothing and is left out.
        void event(const char* name, std::string& value) override {
            const JsonNode* n = take(name);
            if (n) value = b_.readString(*n, where(name));
            if (!value.empty())
                b_.sent_.push_back({value, state_, action_, n ? n->line : node_.line});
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
        // Records the name whether or not the file has it, so that after the visit `used` lists
        // all the settings the action knows.
        const JsonNode* take(const char* name) {
            used.push_back(name);
            return node_.member(name);
        }
        template <class V>
        void bind(const char* name, std::shared_ptr<V>& out) {
            const JsonNode* n = take(name);
            if (!n) return;
            if (n->kind == JsonNode::Kind::Null) {
                out.reset();
                return;
            }
            if (!n->isString()) b_.fail(n->line, where(name) + " names a variable: a string");
            // The machine's own variables are searched first, so one of them hides a global of the
            // same name.
            std::shared_ptr<Variable> v = b_.machine_.variables().findAny(n->text);
            if (!v) v = b_.machine_.globals().findAny(n->text);
            if (!v) b_.fail(n->line, where(name) + ": no variable named \"" + n->text + "\"");
            // There is no conversion between types: an int variable is refused where a float one
            // is needed. The cast below relies on this check.
            if (v->type() != V::kType)
                b_.fail(n->line, where(name) + ": variable \"" + n->text + "\" is " +
                                     typeName(v->type()) + ", the setting needs " +
                                     typeName(V::kType));
            // Shares the variable itself, not its value, so actions bound to one name see each
            // other's changes.
            out = std::static_pointer_cast<V>(v);
        }

        Builder& b_;
        const JsonNode& node_;
        std::string action_;
        std::string state_;
    };

    void state(const JsonNode& s) {
        checkMembers(s, {"name", "actions", "transitions"}, "a state");
        // The first pass checked the name and added the state, so neither lookup can come back
        // empty here.
        State& st = *machine_.findState(s.member("name")->text);
        if (s.member("actions")) {
            for (const JsonNode& a : need(s, "actions", JsonNode::Kind::Array).items) {
                if (!a.isObject()) fail(a.line, "an action must be an object");
                const JsonNode& kind = need(a, "action", JsonNode::Kind::String);
                std::unique_ptr<Action> action = actions_.make(kind.text);
                if (!action) fail(kind.line, "unknown action \"" + kind.text + "\"");
                JsonSettings settings(*this, a, kind.text, st.name());
                // The action's `settings` calls back into the visitor once per setting, which
                // fills the values and lists the known names.
                action->settings(settings);
                // Possible only after the visit, when the known names are complete. {"action":
                // "IntAdd", "ad": 2} fails here with: IntAdd has no setting "ad".
                for (const auto& m : a.members) {
                    bool known = false;
                    for (const std::string& u : settings.used) known = known || u == m.first;
                    if (!known)
                        fail(m.second.line, kind.text + " has no setting \"" + m.first + "\"");
                }
                // The state takes ownership, and actions are added in file order, which is the
                // order they run in.
                st.append(std::move(action));
            }
        }
        if (s.member("transitions"))
            for (const auto& t : need(s, "transitions", JsonNode::Kind::Object).members) {
                st.addTransition(t.first, stateName(t.second));
                // Noted with its line, so that `checkEvents` can point at a transition whose event
                // cannot arrive.
                taken_.push_back({t.first, st.name(), t.second.text, t.second.line});
            }
    }

    StateMachine& machine_;
    std::string file_;
    const ActionRegistry& actions_;
    std::string machineName_;
    std::vector<Sent> sent_;
    // Events the file lists under "events"; they count as able to arrive in any state.
    std::set<std::string> outside_;
    std::vector<Taken> taken_;
    std::vector<std::string> warnings_;
};

}  // namespace

// Throws MachineFileError on the first error; the warnings gathered so far are then lost and the
// machine may be partly filled.
std::vector<std::string> MachineFile::build(StateMachine& machine, const std::string& fileName,
                                            const std::string& text,
                                            const ActionRegistry& actions) {
    Builder builder(machine, fileName, actions);
    builder.run(text);
    return builder.takeWarnings();
}

// Returns the new component in either case; after a failure it is still on the object, but
// emptied. The caller learns of the failure only from the log.
StateMachine& MachineFile::place(Object& object, const std::string& resourceName) {
    StateMachine& machine = object.add<StateMachine>();
    Runtime& rt = object.scene().runtime();
    const std::string fileName = resourceName + ".json";
    // Loading the text is inside the block as well, so an exception from it is logged and handled
    // like an error in the file.
    try {
        for (const std::string& w : build(machine, fileName, rt.resources().loadText(resourceName),
                                          rt.service<ActionRegistry>()))
            Log::shared().warning("FSM: " + w);
    } catch (const std::exception& e) {
        Log::shared().error(std::string("FSM: ") + e.what());
        // A machine that failed half-way must not run what it holds.
        machine.clear();
    }
    return machine;
}

}  // namespace engine::fsm
