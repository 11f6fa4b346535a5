/*
 * Turns the text of an input script into a list of checked actions sorted by time. Each line goes
 * through the same steps: size and NUL checks, blank and comment lines skipped, JSON parsed, time
 * and action name read, then the fields of that action. Any mistake goes through fail, which
 * throws with the source and line number, so a caller gets either the whole script or none of it.
 * The headless run relies on these checks and uses key, button and axis names without testing them
 * again.
 */
#include "InputScript.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Gamepad.h"
#include "engine/platform/Log.h"

// The match is exact and case-sensitive: "Space" gives no key.
std::optional<engine::Key> scriptKey(const std::string& name) {
    struct Named {
        const char* name;
        engine::Key key;
    };
    static const Named keys[] = {
        {"space", engine::Key::Space},       {"escape", engine::Key::Escape},
        {"return", engine::Key::Return},     {"tab", engine::Key::Tab},
        {"shift", engine::Key::Shift},       {"left", engine::Key::Left},
        {"right", engine::Key::Right},       {"up", engine::Key::Up},
        {"down", engine::Key::Down},         {"pageup", engine::Key::PageUp},
        {"pagedown", engine::Key::PageDown}, {"f11", engine::Key::F11},
        {"pause", engine::Key::Pause}};
    for (const Named& k : keys)
        if (name == k.name) return k.key;
    return std::nullopt;
}

namespace {

// Never returns, so callers use the values they have just tested without an else branch. The whole
// message is escaped, the source name included.
[[noreturn]] void fail(const std::string& source, int line, const std::string& why) {
    // Names from the script (an action, a key) are shown with their control characters and
    // bytes that are not UTF-8 escaped.
    throw ScriptError(
        engine::Log::escapeControls(source + ":" + std::to_string(line) + ": " + why));
}

// Reads a required pair of numbers; a missing key, a third element or a non-number gets the same
// message.
engine::Vec2 point(const nlohmann::json& j, const char* key, const std::string& source, int line) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_number() ||
        !(*it)[1].is_number())
        fail(source, line, std::string("\"") + key + "\" must be [x, y]");
    // The range is tested on the doubles, before the narrowing to float.
    double x = (*it)[0].get<double>(), y = (*it)[1].get<double>();
    // Canvas positions: anything far outside the 1080 x 1920 reference is a mistake.
    if (!(std::fabs(x) <= 1e6 && std::fabs(y) <= 1e6))
        fail(source, line, std::string("\"") + key + "\" is out of range");
    return {static_cast<float>(x), static_cast<float>(y)};
}

/// "level" as a level number, 1 to 1000000 (a larger integer is refused, never wrapped).
std::optional<int> levelNumber(const nlohmann::json& j) {
    // A level written as 3.0 is a floating-point number in JSON and is refused like a missing one.
    auto it = j.find("level");
    if (it == j.end() || !it->is_number_integer()) return std::nullopt;
    // Unsigned values are compared as unsigned. Read as int64_t, an integer above its range would
    // turn into some other number before the comparison.
    const bool inRange = it->is_number_unsigned()
                             ? it->get<uint64_t>() >= 1 && it->get<uint64_t>() <= 1000000
                             : it->get<int64_t>() >= 1 && it->get<int64_t>() <= 1000000;
    if (!inRange) return std::nullopt;
    return static_cast<int>(it->get<int64_t>());
}

}  // namespace

std::vector<ScriptAction> parseInputScript(const std::string& text, const std::string& source) {
    std::vector<ScriptAction> out;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        // Counts blank and comment lines too, so messages and events give the line number an
        // editor shows.
        ++lineNo;
        if (raw.size() > kMaxScriptLine)
            fail(source, lineNo, "a line longer than " + std::to_string(kMaxScriptLine) + " bytes");
        // The parser would stop at a NUL and take what came before it for the whole line.
        if (size_t nul = raw.find('\0'); nul != std::string::npos)
            fail(source, lineNo, "a NUL byte at column " + std::to_string(nul + 1));
        std::string s = raw;
        // Removing '\r' as well makes an empty line of a file with CRLF endings count as blank. On
        // a line of blanks only, the search returns npos and the erase empties the string.
        s.erase(0, s.find_first_not_of(" \t\r"));
        if (s.empty() || s[0] == '#') continue;
        // With exceptions switched off, a syntax error comes back as a discarded value, which the
        // next line reports with its line number.
        nlohmann::json j = nlohmann::json::parse(s, nullptr, false);
        if (j.is_discarded() || !j.is_object()) fail(source, lineNo, "not a JSON object");
        ScriptAction a;
        // Kept in the action because sorting loses the file position; the run's "press", "drag"
        // and "machines" events carry it.
        a.line = lineNo;
        auto t = j.find("t");
        if (t == j.end() || !t->is_number() || !(t->get<double>() >= 0))
            fail(source, lineNo, "\"t\" must be a time >= 0");
        a.t = t->get<double>();
        auto d = j.find("do");
        if (d == j.end() || !d->is_string()) fail(source, lineNo, "\"do\" must name an action");
        const std::string act = d->get<std::string>();
        if (act == "shoot") {
            a.kind = ScriptAction::Kind::Shoot;
        } else if (act == "press") {
            a.kind = ScriptAction::Kind::Press;
            // A "button" that is a string wins, and "level" is then not read. That leaves a.level
            // at 0, by which the run tells the two kinds of press apart.
            if (j.contains("button") && j["button"].is_string())
                a.button = j["button"].get<std::string>();
            else if (std::optional<int> level = levelNumber(j))
                a.level = *level;
            else
                fail(source, lineNo,
                     "press needs \"button\" (a name) or \"level\" (a number, 1 to 1000000)");
        } else if (act == "key") {
            a.kind = ScriptAction::Kind::Key;
            if (!j.contains("key") || !j["key"].is_string())
                fail(source, lineNo, "key needs \"key\"");
            a.key = j["key"].get<std::string>();
            // Checked here so that a misspelt key stops the script instead of pressing some other
            // key during the run.
            if (!scriptKey(a.key)) fail(source, lineNo, "unknown key \"" + a.key + "\"");
            auto down = j.find("down");
            if (down != j.end() && !down->is_boolean())
                fail(source, lineNo, "\"down\" must be true or false");
            // Without "down" the key goes down; the release has to be an action of its own with
            // "down": false.
            a.down = down == j.end() || down->get<bool>();
        } else if (act == "pad") {
            a.kind = ScriptAction::Kind::Pad;
            const auto button = j.find("button");
            const auto axis = j.find("axis");
            // The two tests are equal when both fields are there or both are missing, so exactly
            // one of them passes.
            if ((button == j.end()) == (axis == j.end()))
                fail(source, lineNo, "pad needs \"button\" or \"axis\"");
            if (button != j.end()) {
                // The run dereferences the result of the same lookup, so an unknown name must not
                // get past this point.
                if (!button->is_string() ||
                    !engine::Gamepad::buttonNamed(button->get<std::string>()))
                    fail(source, lineNo,
                         "unknown pad button (a, b, start, dpup, dpdown, dpleft, dpright)");
                a.button = button->get<std::string>();
                auto down = j.find("down");
                if (down != j.end() && !down->is_boolean())
                    fail(source, lineNo, "\"down\" must be true or false");
                a.down = down == j.end() || down->get<bool>();
            } else {
                if (!axis->is_string() || !engine::Gamepad::axisNamed(axis->get<std::string>()))
                    fail(source, lineNo, "unknown pad axis (leftx, lefty)");
                a.axis = axis->get<std::string>();
                auto value = j.find("value");
                // A value is required, with no default. The negated comparisons refuse whatever is
                // not clearly inside -1 to 1.
                if (value == j.end() || !value->is_number() || !(value->get<double>() >= -1.0) ||
                    !(value->get<double>() <= 1.0))
                    fail(source, lineNo, "\"value\" of a pad axis must be a number from -1 to 1");
                a.value = value->get<float>();
            }
        } else if (act == "drag") {
            a.kind = ScriptAction::Kind::Drag;
            a.from = point(j, "from", source, lineNo);
            a.to = point(j, "to", source, lineNo);
            auto sec = j.find("seconds");
            if (sec != j.end() && !sec->is_number())
                fail(source, lineNo, "\"seconds\" must be a number");
            a.seconds = sec != j.end() ? sec->get<double>() : 0.2;
            // A drag of 0 s is allowed; the run gives it a single move.
            if (!(a.seconds >= 0 && a.seconds <= 60))
                fail(source, lineNo, "\"seconds\" of a drag must be 0 to 60");
        } else if (act == "machines") {
            a.kind = ScriptAction::Kind::Machines;
            // Here every field is checked, so a misspelt "pauze" is an error. The other actions
            // ignore fields they do not know.
            for (const auto& [key, value] : j.items()) {
                if (key == "t" || key == "do") continue;
                if (key == "pause" && value.is_boolean()) {
                    // Pause has three states: it stays at -1, no change, unless the field is
                    // given.
                    a.pause = value.get<bool>() ? 1 : 0;
                } else if (key == "step" && value.is_number_integer() &&
                           value.get<int64_t>() >= 1 && value.get<int64_t>() <= 100000) {
                    a.steps = value.get<int>();
                } else if (key == "breakAt" && value.is_string()) {
                    // An empty string is passed on, since it clears the breakpoint; "none" has the
                    // same effect as leaving the field out.
                    a.breakAt = value.get<std::string>();
                } else {
                    fail(source, lineNo,
                         "machines takes \"pause\" (true or false), \"step\" (frames, 1 or "
                         "more) and \"breakAt\" (a state's name), not \"" +
                             key + "\" = " + value.dump());
                }
            }
        } else {
            fail(source, lineNo, "unknown action \"" + act + "\"");
        }
        out.push_back(a);
    }
    // The run reads the list with one forward index and waits at the first action that is not due,
    // so an early action left behind a late one would be played late. Stability keeps a key's
    // press before its release when both have the same time.
    std::stable_sort(out.begin(), out.end(),
                     [](const ScriptAction& x, const ScriptAction& y) { return x.t < y.t; });
    return out;
}
