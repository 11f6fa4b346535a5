/*
 * Shows and edits stored preferences from the command line: dump prints the store as one JSON
 * object, get prints one value, and set and delete change one key. runPrefsCommand checks the
 * words before it touches the disk, then opens the store read-only or for writing as the command
 * needs. valueJson works out a value's kind from paired reads, while set chooses the kind from the
 * look of the text. The status is 0 for done, 1 for a key that get cannot find or a store error,
 * and 2 for bad arguments.
 */
#include "tickshot/PrefsCommand.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/prefs/Prefs.h"
#include "levels/LevelFile.h"
#include "tickshot/CommandHelp.h"

namespace {

int badArguments(std::ostream& err, const std::string& reason) {
    err << "prefs: " << reason << "\n" << usageLines(prefsForms());
    return 2;
}

std::string jsonString(const std::string& text) {
    // Bytes that are not UTF-8 cannot be shown in JSON; they print as U+FFFD.
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// JSON has no infinity or NaN, so these print as null.
std::string jsonFloat(float value) {
    return std::isfinite(value) ? LevelFile::formatFloat(value) : "null";
}

/// The stored value as JSON. A read of another kind gives the default, so a read with two
/// different defaults that agree has found the kind.
std::string valueJson(const engine::Prefs& prefs, const std::string& key) {
    // A stored 5 reads as 5 both times; a stored text gives back the defaults 0 and 1, which
    // differ.
    int i0 = prefs.getInt(key, 0);
    if (i0 == prefs.getInt(key, 1)) return std::to_string(i0);
    float f0 = prefs.getFloat(key, 0.0f);
    float f1 = prefs.getFloat(key, 1.0f);
    // NaN does not equal itself, so without its own test a stored NaN would fall through and be
    // read as text.
    if (f0 == f1 || (std::isnan(f0) && std::isnan(f1))) return jsonFloat(f0);
    // Neither number kind matched, so the value is read as text. Callers pass keys that are known
    // to be stored.
    return jsonString(prefs.getString(key, ""));
}

// An optional minus and at least one digit: "-12" and "007" pass; "", "-", "+5" and "1.5" do not.
// Size is not tested, so the range is left to set().
bool isIntegerText(const std::string& text) {
    size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
    if (start == text.size()) return false;
    for (size_t i = start; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

/// Decimal number syntax only: "inf" and "nan" are text.
bool isNumberText(const std::string& text) {
    bool digit = false;
    // from_chars would read "inf" and "nan" as numbers, so other letters are ruled out before it
    // runs.
    for (char ch : text) {
        if (ch >= '0' && ch <= '9')
            digit = true;
        else if (ch != '-' && ch != '+' && ch != '.' && ch != 'e' && ch != 'E')
            return false;
    }
    if (!digit) return false;
    double value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number too large for a double still counts as one: "1e999" goes on to set(), which refuses
    // it instead of storing it as text.
    return ptr == text.data() + text.size() &&
           (ec == std::errc() || ec == std::errc::result_out_of_range);
}

// A null `prefs` means the store does not exist, and prints as {}.
int dump(const engine::Prefs* prefs, std::ostream& out) {
    out << "{";
    if (prefs) {
        bool first = true;
        for (const std::string& key : prefs->keys()) {
            out << (first ? "" : ", ") << jsonString(key) << ": " << valueJson(*prefs, key);
            first = false;
        }
    }
    out << "}\n";
    return 0;
}

// Unless asString is set, "12" is stored as an int, "1.5" and "1e3" as floats and "abc" as text. A
// number outside its kind's range is refused before anything is written.
int set(engine::Prefs& prefs, const std::string& key, const std::string& value, bool asString,
        std::ostream& out, std::ostream& err) {
    if (asString || (!isIntegerText(value) && !isNumberText(value))) {
        prefs.setString(key, value);
    } else if (isIntegerText(value)) {
        int number = 0;
        auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
        // 3000000000 looks like an integer but does not fit an int; it is refused rather than
        // turned into a float.
        if (ec != std::errc() || ptr != value.data() + value.size())
            return badArguments(err, value +
                                         " is an integer outside the 32-bit range; use "
                                         "--string to store it as text");
        prefs.setInt(key, number);
    } else {
        float number = 0;
        auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
        // isNumberText went by the syntax alone, so "1e39" passes there and is caught here as too
        // large for a float.
        if (ec != std::errc() || ptr != value.data() + value.size() || !std::isfinite(number))
            return badArguments(err, value +
                                         " is out of the range of a 32-bit float; use "
                                         "--string to store it as text");
        prefs.setFloat(key, number);
    }
    // Read back from the store, so the line shows the value and kind as they were kept.
    out << "{" << jsonString(key) << ": " << valueJson(prefs, key) << "}\n";
    return 0;
}

}  // namespace

int runPrefsCommand(const std::vector<std::string>& args, const std::string& dataDir,
                    std::ostream& out, std::ostream& err) {
    if (args.empty()) return badArguments(err, "missing command");
    const std::string& command = args[0];
    if (command == "--help" || command == "-h") {
        out << describeForms(prefsForms())
            << "The store is DIR/prefs.sqlite with --data-dir DIR, else the saved progress.\n";
        return 0;
    }
    // Counts as the option only with four words: "set --string x" has three and stores x under the
    // key "--string".
    const bool asString = command == "set" && args.size() == 4 && args[1] == "--string";
    const bool valid = (command == "dump" && args.size() == 1) ||
                       ((command == "get" || command == "delete") && args.size() == 2) ||
                       (command == "set" && (args.size() == 3 || asString));
    if (!valid) {
        if (command != "dump" && command != "get" && command != "set" && command != "delete")
            return badArguments(err, "unknown command '" + command + "'");
        return badArguments(err, "wrong arguments for '" + command + "'");
    }
    if (dataDir.empty())
        return badArguments(err,
                            "no data directory (give --data-dir, or set TICKSHOT_DATA_DIR, "
                            "XDG_DATA_HOME or HOME)");

    const std::string path = engine::Prefs::pathIn(dataDir);
    try {
        // With an error code, a lookup that fails gives false instead of throwing and is treated
        // as an absent store.
        std::error_code ec;
        const bool exists = std::filesystem::exists(path, ec);
        // Reading and deleting leave an absent store absent.
        if (!exists && command != "set") {
            if (command == "dump") return dump(nullptr, out);
            if (command == "get") {
                err << "prefs: no key " << jsonString(args[1]) << " (" << path
                    << " does not exist)\n";
                return 1;
            }
            // Only delete gets here: with no store there is nothing to remove, which counts as
            // done.
            return 0;
        }
        // Looking never writes: not even the schema into an empty file.
        const bool looks = command == "dump" || command == "get";
        // With an absent store, set is the one command that comes this far.
        std::unique_ptr<engine::Prefs> prefs =
            looks ? engine::Prefs::openReadOnly(path) : engine::Prefs::open(path);
        if (command == "dump") return dump(prefs.get(), out);
        if (command == "get") {
            if (!prefs->hasKey(args[1])) {
                err << "prefs: no key " << jsonString(args[1]) << "\n";
                return 1;
            }
            out << valueJson(*prefs, args[1]) << "\n";
            return 0;
        }
        if (command == "delete") {
            prefs->deleteKey(args[1]);
            return 0;
        }
        // With --string the key and the value stand one place further on.
        if (asString) return set(*prefs, args[2], args[3], true, out, err);
        return set(*prefs, args[1], args[2], false, out, err);
    } catch (const engine::PrefsError& e) {
        err << "prefs: " << e.what() << "\n";
        return 1;
    }
}
