/*
 * Runs a script of JSON lines against one headless editor session. Each line is parsed, its fields
 * are checked by the small helpers, and the command becomes one AuthoringTool call whose result is
 * printed as one JSON line. The session and its draft live through the whole script, so a line
 * works on what the lines before it left. A helper that throws BadLine ends the run with status 2,
 * while a result that is not ok ends it with 1. Commands that ask for a picture need one more
 * frame before their success is known.
 */
#include "AuthoringScript.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "AimBot.h"
#include "DraftSolver.h"
#include "HumanBot.h"
#include "LevelRun.h"
#include "SolverBot.h"
#include "editor/AuthoringTool.h"
#include "editor/EditorSession.h"
#include "engine/core/Runtime.h"
#include "engine/io/Resources.h"
#include "engine/platform/Log.h"
#include "engine/ui/Text.h"
#include "gameplay/GameManager.h"
#include "levels/LevelFile.h"
#include "levels/LevelManager.h"
#include "scenes/LevelEditorScene.h"
#include "screens/LevelEditorUI.h"
#include "session/GameSession.h"

namespace {

using Json = nlohmann::ordered_json;

/// A line that cannot be run: exit 2.
struct BadLine {
    // Printed on err behind the script's path and line number. It may quote text from the script,
    // so control characters are escaped there.
    std::string reason;
};

// The fields mergeClock reads, which allowOnly admits for place and set. A field added to
// mergeClock must be added here too, or the line is refused as having an unknown field before it
// is read.
const std::set<std::string> kClockFields = {"type",      "x",     "y",       "scale",
                                            "direction", "speed", "shooting"};

// The key must be present: callers test it with needs or contains first, because at() throws the
// JSON library's own exception, which would name no missing field in this tool's words.
double numberField(const Json& line, const char* key) {
    const Json& v = line.at(key);
    if (!v.is_number()) throw BadLine{std::string("\"") + key + "\" must be a number"};
    const double d = v.get<double>();
    if (!std::isfinite(d)) throw BadLine{std::string("\"") + key + "\" must be finite"};
    return d;
}

/// A number that a clock or the star time holds as a float (a double past the largest float
/// would have no float value).
float floatField(const Json& line, const char* key) {
    const double d = numberField(line, key);
    if (!LevelFile::roundsToFloat(d))
        throw BadLine{std::string("\"") + key + "\" is out of the range of a 32-bit float"};
    // The cast must come after the range check, since converting a double beyond a float's range
    // is undefined in C++.
    return static_cast<float>(d);
}

/// A 32-bit integer, range-checked: 4294967296 is refused, never read as 0.
std::optional<int> wholeNumber(const Json& v) {
    // The parser stores a literal without a minus sign as unsigned, and is_number_integer is true
    // for that as well, so the unsigned test has to come first. 4294967296 is then compared as 64
    // bits with 2147483647 and refused.
    if (v.is_number_unsigned()) {
        const uint64_t u = v.get<uint64_t>();
        if (u <= static_cast<uint64_t>(std::numeric_limits<int>::max())) return static_cast<int>(u);
    } else if (v.is_number_integer()) {
        // Parsed text reaches this branch only with a minus sign. The value is compared as 64 bits
        // before it is narrowed, so -2147483649 is refused and does not wrap round.
        const int64_t i = v.get<int64_t>();
        if (i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max())
            return static_cast<int>(i);
    }
    // Both an integer out of range and a value that is no integer, such as 2.0 or a string, end
    // here. Callers that need to tell them apart test the type themselves.
    return std::nullopt;
}

// Tests the type before the range so the message fits the mistake: 2.5 must be a whole number,
// 4294967296 is out of range. An integer too long for 64 bits is parsed as a double and gets the
// first message.
int intField(const Json& line, const char* key) {
    const Json& v = line.at(key);
    if (!v.is_number_integer())
        throw BadLine{std::string("\"") + key + "\" must be a whole number"};
    if (std::optional<int> i = wholeNumber(v)) return *i;
    throw BadLine{std::string("\"") + key + "\" is out of range (" +
                  std::to_string(std::numeric_limits<int>::min()) + " to " +
                  std::to_string(std::numeric_limits<int>::max()) + ")"};
}

// An absent key gives the fallback, but a present one must be a real JSON boolean: 1 and "true"
// are refused rather than converted.
bool boolField(const Json& line, const char* key, bool fallback) {
    if (!line.contains(key)) return fallback;
    const Json& v = line.at(key);
    if (!v.is_boolean()) throw BadLine{std::string("\"") + key + "\" must be true or false"};
    return v.get<bool>();
}

// Checks presence only and names the first missing key in the order given. A key holding null
// passes here and is refused later by the reader of its type.
void needs(const Json& line, std::initializer_list<const char*> keys) {
    for (const char* k : keys)
        if (!line.contains(k)) throw BadLine{std::string("needs \"") + k + "\""};
}

// Refuses a misspelt field instead of ignoring it: "secnds" on a test line would otherwise quietly
// play for the default time. The set is taken by value so that "do" and the clock fields can be
// added to it.
void allowOnly(const Json& line, std::set<std::string> allowed, bool clockFields) {
    allowed.insert("do");
    if (clockFields) allowed.insert(kClockFields.begin(), kClockFields.end());
    for (const auto& [key, value] : line.items())
        if (!allowed.count(key)) throw BadLine{"unknown field \"" + key + "\""};
}

// Accepts a number or a name. Both ways treat the enum as running without gaps from 0 to WALL, so
// a type added after WALL stays refused until both bounds are moved. A whole number outside the
// range falls through to the same error as a wrong name.
ClockType typeField(const Json& v) {
    if (std::optional<int> i = wholeNumber(v)) {
        if (*i >= 0 && *i <= static_cast<int>(ClockType::WALL)) return static_cast<ClockType>(*i);
    } else if (v.is_string()) {
        // The names come from toString, so there is no second list to keep in step. The match is
        // exact, letter case included.
        for (int i = 0; i <= static_cast<int>(ClockType::WALL); ++i)
            if (v.get_ref<const std::string&>() == toString(static_cast<ClockType>(i)))
                return static_cast<ClockType>(i);
    }
    throw BadLine{"\"type\" must be NORMAL, BIG_BULLET, FILL_GRID, SPEED_UP, SPEED_DOWN or WALL"};
}

// Comparing a JSON value with one of another kind gives false and does not throw, so no type test
// is needed first. Numbers compare by value, so 0.0 is taken like 0.
ArrowRotatingDirection directionField(const Json& v) {
    if (v == "CLOCKWISE" || v == 0) return ArrowRotatingDirection::CLOCKWISE;
    if (v == "COUNTER_CLOCKWISE" || v == 1) return ArrowRotatingDirection::COUNTER_CLOCKWISE;
    throw BadLine{"\"direction\" must be CLOCKWISE or COUNTER_CLOCKWISE"};
}

/// The clock fields of a line over `clock`.
ClockData mergeClock(const Json& line, ClockData clock) {
    // Only the fields present replace those of the clock passed in, which is how place gets its
    // defaults and set keeps what the line leaves out. Each contains test also guards the lookup
    // after it: operator[] on a const object requires the key to exist.
    if (line.contains("type")) clock.clockType = typeField(line["type"]);
    if (line.contains("x")) clock.position.x = floatField(line, "x");
    if (line.contains("y")) clock.position.y = floatField(line, "y");
    if (line.contains("scale")) {
        // One number sets both axes, so a script can only scale a clock evenly.
        const float s = floatField(line, "scale");
        clock.scale = {s, s};
    }
    if (line.contains("direction"))
        clock.arrowRoratingDirection = directionField(line["direction"]);
    if (line.contains("speed")) clock.arrowRotatingSpeed = floatField(line, "speed");
    // The clock's own flag is the fallback, so a line without "shooting" leaves it as it was.
    clock.isShootingClock = boolField(line, "shooting", clock.isShootingClock);
    return clock;
}

// Rounds to three decimals, so 1.2346 is printed as 1.235. The division is by a double on purpose:
// a float quotient widened to double would print a long tail of digits.
Json point(engine::Vec2 p) {
    return Json::array({std::round(p.x * 1000.0f) / 1000.0, std::round(p.y * 1000.0f) / 1000.0});
}

// Turns a proof into the fields of a check result. The star time and the human plays are written
// only for a solvable draft, because DraftSolver returns before filling them in the other cases.
Json proofJson(const ProofResult& proof) {
    Json j;
    j["verdict"] = proof.solvable()                                 ? "solvable"
                   : proof.verdict == ProofResult::Verdict::Invalid ? "invalid"
                                                                    : "no route";
    j["summary"] = proof.summary();
    j["shots"] = proof.route.size();
    j["routeTime"] = std::round(proof.routeTime * 1000.0) / 1000.0;
    if (proof.solvable()) {
        j["suggestedStarTime"] = proof.suggestedStarTime;
        j["humanPlays"] = proof.humanPlays;
        j["humanSolved"] = proof.humanSolved;
    }
    // Made an array explicitly so that a proof without shots prints [] and not null.
    Json route = Json::array();
    for (const RouteShot& s : proof.route) {
        Json shot;
        shot["t"] = std::round(s.t * 1000.0) / 1000.0;
        shot["from"] = point(s.from);
        // A shot that hit nothing has a null "to", so a reader can tell it from a hit at some
        // point.
        shot["to"] = s.hit ? point(s.to) : Json(nullptr);
        route.push_back(shot);
    }
    j["route"] = route;
    j["problems"] = proof.problems;
    return j;
}

/// Steps one frame: a picture asked for is written at its end.
void finishFrame(engine::Runtime& rt) { rt.step(LevelRun::kDt); }

// Uses the overload that reports through an error code, so a file that does not exist yet gives an
// empty value and no exception. The picture check compares two of these.
std::optional<std::filesystem::file_time_type> modified(const std::string& path) {
    std::error_code ec;
    auto t = std::filesystem::last_write_time(path, ec);
    if (ec) return std::nullopt;
    return t;
}

// Asks the scene's LevelManager, as the levelFile argument may be empty and then names no file to
// back up. The scene must hold a LevelManager, since the result is used at once.
std::string levelFilePath(engine::Runtime& rt) {
    return rt.scene().find<LevelManager>(true)->levelFilePath();
}

/// The level file as it was before a command, to put back when the command cannot finish.
struct LevelFileBefore {
    std::string path;
    std::optional<std::string> bytes;  ///< none: there was no file
    bool read = false;                 ///< false: it could not be read (the command says why)

    // One object serves the whole script, so the bytes of an earlier save are dropped first and
    // cannot be written back by a later restore. A file that does not exist leaves bytes empty
    // with read true, which restore takes to mean that the file should go.
    void take(const std::string& file) {
        path = file;
        bytes.reset();
        try {
            std::error_code ec;
            if (std::filesystem::exists(path, ec)) bytes = engine::Resources::readBytes(path);
            read = true;
        } catch (const std::exception&) {
            read = false;
        }
    }
};

/// Puts the level file back as it was; says so, or why it could not.
std::string restore(const LevelFileBefore& before) {
    // The result is a clause to be joined to a failure message, so errors are put into words here
    // and not thrown. An unread file is left alone, because empty bytes would otherwise be taken
    // for a file that never existed.
    if (!before.read) return "and the level file could not be read to put it back";
    try {
        if (before.bytes) {
            engine::Resources::writeAtomic(before.path, *before.bytes);
        } else {
            // There was no file before the command, so putting things back means deleting the one
            // it made. A file that is already gone is no error for remove.
            std::filesystem::remove(before.path);
        }
        return "the level file is as it was";
    } catch (const std::exception& e) {
        return std::string("and the level file could not be put back: ") + e.what();
    }
}

/// Plays the draft in Test mode until the verdict shows or the time is up; back to Edit after.
/// `player`: "solver" (the level checker's), "careful", or a person: "novice", "average" or
/// "expert" ("human": average); all but the solver may miss, their slips drawn from the seed.
Json playTest(engine::Runtime& rt, bool bot, const std::string& player, uint64_t seed,
              double seconds) {
    // The generator is reseeded after the test has started and before its first frame, so what
    // earlier lines drew does not change the frames played here.
    AuthoringTool(rt).startTest();
    rt.random().reseed(seed);
    SolverBot solver(seconds);
    AimBot careful(seed, AimBot::kCarefulPlayer);
    const std::optional<HumanBot::Skill> skill = HumanBot::skillNamed(player);
    // The fallback skill only lets the object be built; the hook uses this bot just when the name
    // gave a skill.
    HumanBot human(seed, skill.value_or(HumanBot::kAverage));
    if (bot)
        rt.setInputHook([&](engine::Runtime& r) {
            if (player == "careful")
                careful.step(r);
            else if (skill)
                human.step(r);
            else
                solver.step(r);
        });
    Json j;
    // Rounded to the nearest frame. A time shorter than half a frame gives no frames at all, and
    // ui then stays null, which is why it is tested again after the loop.
    const long long frames = static_cast<long long>(seconds / LevelRun::kDt + 0.5);
    const double start = rt.time().time();
    LevelEditorUI* ui = nullptr;
    for (long long i = 0; i < frames; ++i) {
        finishFrame(rt);
        // Looked up again after each step, so no pointer from before a step is used after it.
        ui = rt.scene().find<LevelEditorUI>();
        if (ui && ui->verdictShown()) break;
    }
    // The hook holds references to the bots and other locals of this function, so it must be gone
    // before they are.
    rt.setInputHook(nullptr);
    if (ui && ui->verdictShown()) {
        j["verdict"] = ui->txtLevelComplete->text;
        // Game time since the test began; frames stepped by earlier lines are taken off through
        // start.
        j["time"] = std::round((rt.time().time() - start) * 1000.0) / 1000.0;
    } else {
        j["verdict"] = nullptr;
        j["message"] = "no verdict after " + std::to_string(static_cast<int>(seconds)) + " s";
    }
    // Done with or without a verdict, so the next line of the script finds the editor out of Test
    // mode.
    AuthoringTool(rt).backToEdit();
    return j;
}

}  // namespace

// Stops at the first line that fails: later lines are not run, and what earlier lines did stays
// done. Reaching the end of the script gives 0, which includes a script with nothing but blank
// lines.
int runAuthoringScript(const std::string& scriptPath, const std::string& levelFile,
                       const std::string& pictureDir, std::ostream& out, std::ostream& err) {
    std::ifstream script(scriptPath);
    if (!script) {
        err << "levels author: cannot read " << scriptPath << "\n";
        return 2;
    }
    RunOptions options;
    options.headless = true;
    options.scene = LevelEditorScene::kName;
    std::optional<GameSession> session;
    try {
        // The optional lets the session be built inside the try and still live for the rest of the
        // function. DraftSolver::solve is handed in here as the solver behind the editor's proof.
        session.emplace(options, nullptr, DraftSolver::solve);
    } catch (const SessionError& e) {
        err << "levels author: " << e.what() << "\n";
        return 2;
    }
    EditorSession& editor = session->editor();
    engine::Runtime& rt = session->runtime();
    // The files are named before the session starts, so the editor does not begin on other paths
    // and change over later.
    editor.useFiles(levelFile, pictureDir, rt.resources().path(LevelManager::DATA_PATH));
    session->start();

    std::string text;
    int lineNumber = 0;
    LevelFileBefore fileBefore;
    while (std::getline(script, text)) {
        ++lineNumber;
        // Blank lines are skipped after being counted, so reported numbers match those of a text
        // editor. The \r makes an empty line of a file with Windows line ends count as blank.
        if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
        // The JSON type keeps the order of insertion, so a printed line begins with "line" and
        // "do", then the command's own fields, then "ok" and the message.
        Json result;
        result["line"] = lineNumber;
        try {
            Json line;
            try {
                line = Json::parse(text);
            } catch (const Json::exception& e) {
                // A number past a double (1e400) is the parser's range error, not a parse error.
                throw BadLine{std::string("not JSON: ") + e.what()};
            }
            // The contains test has to precede the lookup, because operator[] on this non-const
            // object would insert a null "do".
            if (!line.is_object() || !line.contains("do") || !line["do"].is_string())
                throw BadLine{"a line is an object with \"do\": COMMAND"};
            const std::string command = line["do"];
            result["do"] = command;
            AuthoringTool tool(rt);
            // Copied before the command runs: by the time a picture turns out to be missing, the
            // level file has already been replaced.
            if (command == "save" || command == "overwrite") fileBefore.take(levelFilePath(rt));
            // Clocks by number, from 1, as the panel and the proof name them.
            auto clockIndex = [&]() {
                // Scripts count clocks from 1 and the tool from 0, so "clock": 3 gives index 2.
                // Testing n < 1 first keeps n - 1 from overflowing for the smallest int.
                needs(line, {"clock"});
                const int n = intField(line, "clock");
                if (n < 1 || !tool.validClock(n - 1))
                    throw BadLine{"there is no clock " + std::to_string(n) + " (the draft has " +
                                  std::to_string(tool.clockCount()) + ")"};
                return n - 1;
            };
            AuthoringTool::Result r;
            if (command == "place") {
                allowOnly(line, {}, true);
                needs(line, {"type", "x", "y"});
                ClockData clock;
                // Defaults for a placed clock whose line gives no scale or speed. Direction and
                // the shooting flag come from ClockData itself when left out.
                clock.scale = {0.6f, 0.6f};
                clock.arrowRotatingSpeed = 90.0f;
                r = tool.place(mergeClock(line, clock));
                // The tool's number is an index from 0. One is added so that a later line can use
                // the printed value as its "clock".
                if (r.ok) result["clock"] = r.number + 1;
            } else if (command == "move") {
                allowOnly(line, {"clock", "x", "y"}, false);
                const int i = clockIndex();
                needs(line, {"x", "y"});
                r = tool.move(i, {floatField(line, "x"), floatField(line, "y")});
            } else if (command == "set") {
                allowOnly(line, {"clock"}, true);
                const int i = clockIndex();
                // Merges over a copy of the draft's clock: a line with "clock": 2 and "speed": 120
                // changes only the speed of listClockData[1]. The index was checked by clockIndex,
                // so the lookup is in range.
                r = tool.set(i,
                             mergeClock(line, editor.draft.listClockData[static_cast<size_t>(i)]));
            } else if (command == "remove") {
                allowOnly(line, {"clock"}, false);
                r = tool.remove(clockIndex());
            } else if (command == "starTime") {
                allowOnly(line, {"value"}, false);
                needs(line, {"value"});
                r = tool.setStarTime(floatField(line, "value"));
            } else if (command == "save") {
                allowOnly(line, {"confirm"}, false);
                r = tool.save(boolField(line, "confirm", false), true);
                if (r.ok) result["level"] = r.number;
            } else if (command == "overwrite" || command == "load" || command == "picture") {
                allowOnly(line, {"level", "confirm"}, false);
                needs(line, {"level"});
                const int n = intField(line, "level");
                if (command == "overwrite") {
                    r = tool.overwrite(n, boolField(line, "confirm", false), true);
                } else if (command == "load") {
                    // The shared allowOnly above lets "confirm" through for all three commands,
                    // but only overwrite reads it, so the other two refuse it by hand.
                    if (line.contains("confirm")) throw BadLine{"unknown field \"confirm\""};
                    r = tool.load(n);
                } else {
                    if (line.contains("confirm")) throw BadLine{"unknown field \"confirm\""};
                    r = tool.picture(n);
                }
                if (r.ok) result["level"] = n;
            } else if (command == "clear") {
                allowOnly(line, {}, false);
                r = tool.clear();
            } else if (command == "undo" || command == "redo") {
                allowOnly(line, {}, false);
                r = command == "undo" ? tool.undo() : tool.redo();
            } else if (command == "check") {
                allowOnly(line, {}, false);
                r = tool.check();
                // The script needs the finished proof before it can print, so it waits here. Since
                // r was set before the wait, a "no route" verdict does not by itself fail the
                // line.
                if (r.ok) result.update(proofJson(editor.proof.wait()));
            } else if (command == "test") {
                allowOnly(line, {"bot", "player", "seed", "seconds"}, false);
                const bool bot = boolField(line, "bot", true);
                std::string player = "solver";
                if (line.contains("player")) {
                    if (!line["player"].is_string() ||
                        (line["player"] != "solver" && line["player"] != "careful" &&
                         !HumanBot::skillNamed(line["player"].get<std::string>())))
                        throw BadLine{
                            "\"player\" must be solver, careful, novice, average or expert"};
                    player = line["player"];
                }
                // A fixed default seed makes a line without one play the same draws on each run.
                const int seed = line.contains("seed") ? intField(line, "seed") : 1;
                const double seconds =
                    line.contains("seconds") ? numberField(line, "seconds") : 60.0;
                // Refused before the cast to 64 bits unsigned, where -1 would turn into
                // 18446744073709551615.
                if (seed < 0) throw BadLine{"\"seed\" must be 0 or more"};
                if (!(seconds > 0.0 && seconds <= 3600.0))
                    throw BadLine{"\"seconds\" must be above 0 and at most 3600"};
                result.update(playTest(rt, bot, player, static_cast<uint64_t>(seed), seconds));
                // The test command sets nothing but the message, so its ok is the default of
                // Result. A missing verdict shows as null in the fields and does not fail the
                // line.
                r.message = "tested the draft";
            } else {
                throw BadLine{"unknown command \"" + command + "\""};
            }
            // A picture asked for (save, overwrite, picture) is written at the end of a frame.
            if (r.ok && r.number > 0 &&
                (command == "save" || command == "overwrite" || command == "picture")) {
                const std::string path = AuthoringTool(rt).pictureFile(r.number);
                // Taken before the frame, so an old picture of the same name is not mistaken for a
                // new one. The picture counts as written if the file exists afterwards and either
                // was not there before or has a different time.
                const auto before = modified(path);
                finishFrame(rt);
                const auto after = modified(path);
                if (!after || (before && *after == *before)) {
                    r.ok = false;
                    if (command == "picture") {
                        r.message += "; but the picture " + path + " could not be written";
                    } else {
                        // The record and its picture are one: without the picture the level
                        // file goes back as it was, so running the line again adds no copy.
                        r.message = (command == "save" ? "not saved"
                                                       : "level " + std::to_string(r.number) +
                                                             " not overwritten") +
                                    std::string(": the picture ") + path +
                                    " could not be written; " + restore(fileBefore);
                    }
                } else {
                    result["picture"] = path;
                }
            }
            // Set only after the picture check, which may have turned a successful save into a
            // failure.
            result["ok"] = r.ok;
            if (!r.message.empty()) result[r.ok ? "message" : "reason"] = r.message;
            // A command or field that is not UTF-8 is shown with its bytes escaped.
            out << result.dump(-1, ' ', false, Json::error_handler_t::replace) << "\n"
                << std::flush;
            // The JSON line is already out at this point, so a refused command shows its reason
            // both there and on err.
            if (!r.ok) {
                err << "levels author: " << scriptPath << ": line " << lineNumber << ": "
                    << engine::Log::escapeControls(r.message) << "\n";
                return 1;
            }
        } catch (const BadLine& bad) {
            // A bad line prints no JSON result: the throw skips the output above, and the fields
            // gathered so far are dropped.
            err << "levels author: " << scriptPath << ": line " << lineNumber << ": "
                << engine::Log::escapeControls(bad.reason) << "\n";
            return 2;
        } catch (const Json::exception& e) {
            // A value of a type no field check foresaw: the line's fault, never the program's end.
            err << "levels author: " << scriptPath << ": line " << lineNumber << ": "
                << engine::Log::escapeControls(e.what()) << "\n";
            return 2;
        }
    }
    return 0;
}
