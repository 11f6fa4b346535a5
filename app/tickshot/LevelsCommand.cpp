/*
 * Command line front end for quest level files: a handler turns its words into options, hands the
 * work to a level tool and prints what comes back. runLevelsCommand picks the handler by the first
 * word, and the handlers share readWords and numberOption for parsing and badArguments for
 * refusals. Results go to `out` and reasons for failure to `err`. The returned number is the exit
 * status: 0 for done, 1 for levels, pictures or output that failed, 2 for bad arguments, an
 * unreadable input file or a session that could not run.
 */
#include "LevelsCommand.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <new>
#include <optional>
#include <sstream>

#include "CommandHelp.h"
#include "editor/AuthoringTool.h"
#include "editor/EditorSession.h"
#include "engine/core/Runtime.h"
#include "engine/io/Resources.h"
#include "levels/LevelFile.h"
#include "levels/LevelFileError.h"
#include "levels/LevelManager.h"
#include "levels/ShareCode.h"
#include "scenes/LevelEditorScene.h"
#include "session/GameSession.h"
#include "tools/AuthoringScript.h"
#include "tools/DraftSolver.h"
#include "tools/LevelChecker.h"
#include "tools/LevelDesigner.h"
#include "tools/LevelMeasure.h"
#include "tools/LevelRun.h"

namespace {

/// The words of one subcommand: one positional word at most, options with values, flags.
struct Words {
    // Empty means not given; readWords tests it that way.
    std::string positional;
    // Keyed by the option with its dashes, as "--seed"; an option given twice keeps its last
    // value.
    std::map<std::string, std::string> values;
    // Has entries only for flags that were given, so callers test with count().
    std::map<std::string, bool> flags;
};

// Returns the status for bad arguments, so a handler can print the reason and leave in one
// statement.
int badArguments(std::ostream& err, const std::string& reason) {
    err << "levels: " << reason << "\n" << usageLines(levelsForms());
    return 2;
}

/// Splits `args` (after the subcommand) by the options the subcommand takes; the reason on
/// failure.
std::optional<std::string> readWords(const std::vector<std::string>& args,
                                     const std::vector<std::string>& valueOptions,
                                     const std::vector<std::string>& flagOptions,
                                     bool wantsPositional, Words& words) {
    auto isOneOf = [](const std::string& a, const std::vector<std::string>& list) {
        for (const std::string& s : list)
            if (a == s) return true;
        return false;
    };
    // Starts at 1 because args[0] is the subcommand itself.
    for (size_t i = 1; i < args.size(); ++i) {
        std::string a = args[i];
        std::string value;
        bool inlineValue = false;
        // Only a double dash marks an option: "-5" is treated as a plain word.
        if (a.rfind("--", 0) == 0) {
            // Splits at the first '=', so "--out=a=b" gives the option "--out" and the value
            // "a=b".
            if (size_t eq = a.find('='); eq != std::string::npos) {
                value = a.substr(eq + 1);
                a = a.substr(0, eq);
                inlineValue = true;
            }
            if (isOneOf(a, valueOptions)) {
                if (!inlineValue) {
                    if (i + 1 >= args.size()) return a + " needs a value";
                    // The next word is taken whatever it looks like: "--out --count" makes
                    // "--count" the value of --out. Advancing i keeps the loop from reading that
                    // word a second time.
                    value = args[++i];
                }
                words.values[a] = value;
            } else if (isOneOf(a, flagOptions) && !inlineValue) {
                words.flags[a] = true;
            } else {
                // Quotes the word as it was typed, so a flag given a value, such as "--json=1", is
                // refused with the "=1" still showing.
                return "unknown option " + args[i];
            }
        } else if (wantsPositional && words.positional.empty()) {
            words.positional = a;
        } else {
            return "unexpected word \"" + a + "\"";
        }
    }
    if (wantsPositional && words.positional.empty()) return "a level FILE is needed";
    return std::nullopt;
}

// True only when the whole text is one number that fits T. "12x", " 12", "+12" and the empty
// string are refused, because from_chars skips no blanks, takes no plus sign and must stop at the
// end of the text. On false `out` may still have changed: "12x" leaves 12 in it.
template <class T>
bool parseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// Streams the value instead of using std::to_string, so that 3600.0 reads "3600" in a message and
// not "3600.000000".
template <class T>
std::string numberText(T v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

/// The option's value as a number within [lo, hi]; the reason when it is not one.
template <class T>
std::optional<std::string> numberOption(const Words& words, const std::string& name, T lo, T hi,
                                        T& out) {
    // An option that was not given is no error: `out` keeps the default the caller put there.
    auto it = words.values.find(name);
    if (it == words.values.end()) return std::nullopt;
    // Parsed into a local, so a refused value leaves `out` as it was. For an unsigned T, "-1"
    // already fails to parse and gets the same message as a number outside the range.
    T v{};
    if (!parseNumber(it->second, v) || v < lo || v > hi)
        return name + " must be a number from " + numberText(lo) + " to " + numberText(hi) +
               ", not \"" + it->second + "\"";
    out = v;
    return std::nullopt;
}

// Gives the reason on failure and nothing on success. Only FileError is turned into a reason;
// running out of memory passes through to levelsMain, which has its own message for it.
std::optional<std::string> readFile(const std::string& path, std::string& text,
                                    bool asOnDisk = false) {
    try {
        text = asOnDisk ? engine::Resources::readBytes(path) : engine::Resources::readText(path);
    } catch (const engine::FileError& e) {
        return e.what();
    }
    return std::nullopt;
}

// {3, 7, 12} becomes "3, 7, 12"; an empty list gives an empty string.
std::string joinNumbers(const std::vector<int>& numbers) {
    std::string s;
    for (int n : numbers) s += (s.empty() ? "" : ", ") + std::to_string(n);
    return s;
}

// The project's picture folder, or "" when no project root is found.
std::string defaultPictureDir() {
    // The empty string is a signal to picturesCommand, which then asks for --out.
    try {
        return engine::Resources::findProjectRoot(LevelManager::ROOT_FOLDER) + "/" +
               LevelManager::SCREEN_SHOT_PATH;
    } catch (const engine::FileError&) {
        return "";
    }
}

/// Writes the picture of each level as the level store takes it: the editor scene with the
/// level's clocks as a test starts them, through the main camera. Returns the number of
/// pictures that could not be made; each is named on `err`.
int writePictures(const LevelPieces& pieces, const std::vector<int>& numbers,
                  const std::string& dir, int width, int height, std::ostream& out,
                  std::ostream& err) {
    // The filesystem calls here take an error code so that they do not throw a filesystem error.
    // The code itself is not examined: success is judged by whether the picture file exists after
    // the frame.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    int failed = 0;
    for (int number : numbers) {
        const std::string path = dir + "/" + std::to_string(number) + ".png";
        std::string why;
        // Each level gets a session of its own, and a failure caught below costs only that level's
        // picture; the loop goes on with the next number.
        try {
            std::optional<LevelFile::Match> match = LevelFile::find(number, pieces);
            // Thrown rather than printed here, so a missing number is reported and counted by the
            // same path as a faulty record.
            if (!match) throw LevelFileError(0, 0, "no level " + std::to_string(number));
            RunOptions options;
            options.headless = true;
            options.scene = LevelEditorScene::kName;
            GameSession session(options, nullptr, DraftSolver::solve);
            // The draft and the picture folder are set before start(), so they are in place by the
            // time the editor scene comes up.
            session.editor().draft = match->level;
            session.editor().pictureFolder = std::filesystem::absolute(dir).string();
            session.start();
            engine::Runtime& rt = session.runtime();
            if (LevelManager* store = rt.scene().find<LevelManager>(true))
                store->setScreenshotSize(width, height);
            AuthoringTool(rt).picture(number);
            // Removes a picture left by an earlier run. The test after the step only asks whether
            // the file exists, so a stale one would pass for a new picture.
            std::filesystem::remove(path, ec);
            rt.step(LevelRun::kDt);  // the picture is taken at the end of the frame
            if (std::filesystem::exists(path, ec)) {
                out << "level " << number << ": " << path << "\n";
                continue;
            }
            why = "the main camera could not be drawn";
        } catch (const SessionError& e) {
            why = e.what();
        } catch (const LevelFileError& e) {
            why = e.what();
        }
        err << "levels: level " << number << ": no picture: " << why << "\n";
        ++failed;
    }
    return failed;
}

// An option that was not given reaches the script runner as an empty string, since operator[] on
// the map creates the absent entry. The exit status is the runner's own.
int authorCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Words words;
    if (auto why = readWords(args, {"--levels", "--pictures"}, {}, true, words))
        return badArguments(err, *why);
    return runAuthoringScript(words.positional, words.values["--levels"],
                              words.values["--pictures"], out, err);
}

// Plays the file's levels through LevelChecker and prints its report as text or JSON. Once the
// check has run the report goes to `out` whether or not levels failed; the failing numbers follow
// on `err`, with status 1.
int checkCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Words words;
    if (auto why = readWords(args, {"--seed", "--max-seconds"}, {"--json"}, true, words))
        return badArguments(err, *why);
    LevelChecker::Options options;
    // The type is named because 0 and UINT64_MAX would otherwise deduce two different types for T.
    if (auto why = numberOption<uint64_t>(words, "--seed", 0, UINT64_MAX, options.seed))
        return badArguments(err, *why);
    if (auto why = numberOption(words, "--max-seconds", 1.0, 3600.0, options.maxSeconds))
        return badArguments(err, *why);
    std::string text;
    // Offsets are of the file as it is on disk, its byte-order mark counted.
    if (auto why = readFile(words.positional, text, true)) return badArguments(err, *why);

    // The JSON report carries each level's suggested star time too.
    options.suggestStarTimes = words.flags.count("--json") > 0;
    LevelChecker::Report report;
    try {
        report = LevelChecker::check(text, options);
    } catch (const SessionError& e) {
        err << "levels: " << e.what() << "\n";
        return 2;
    }
    if (words.flags.count("--json")) {
        nlohmann::ordered_json j = report.toJson();
        // The checker was given only the text, so the file's name is added here; ordered_json puts
        // a new key last.
        j["file"] = words.positional;
        out << j.dump(2) << "\n";
    } else {
        for (const std::string& p : report.fileProblems) out << p << "\n";
        double total = 0.0;
        size_t shots = 0;
        for (const LevelChecker::LevelReport& level : report.levels) {
            out << level.describe() << "\n";
            total += level.run.time;
            shots += level.run.shots.size();
        }
        // The total is rounded to the nearest second: 61.5 prints as 62 and 61.4 as 61.
        out << report.records << " records, " << report.levels.size() << " levels played, " << shots
            << " shots, " << static_cast<long long>(total + 0.5) << " s of play in all\n";
    }
    if (report.ok()) return 0;
    err << "levels: " << words.positional
        << ": levels that fail: " << joinNumbers(report.failingLevels());
    // The report can fail without a failing level number, as with a fault of the file itself; the
    // sentence would then end at its colon.
    if (report.failingLevels().empty()) err << "(none by number; see the records above)";
    err << "\n";
    return 1;
}

int picturesCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Words words;
    if (auto why = readWords(args, {"--out", "--level", "--width", "--height"}, {}, true, words))
        return badArguments(err, *why);
    // 0 in `only` stands for no single level chosen. --level accepts 1 and up, so the command line
    // cannot produce it.
    int width = 213, height = 378, only = 0;
    if (auto why = numberOption(words, "--width", 16, 4096, width)) return badArguments(err, *why);
    if (auto why = numberOption(words, "--height", 16, 4096, height))
        return badArguments(err, *why);
    if (auto why = numberOption(words, "--level", 1, 1 << 30, only)) return badArguments(err, *why);
    // An empty folder given as "--out=" meets the same refusal as a project root that was not
    // found.
    std::string dir = words.values.count("--out") ? words.values["--out"] : defaultPictureDir();
    if (dir.empty()) return badArguments(err, "no project root found; name a folder with --out");
    std::string text;
    if (auto why = readFile(words.positional, text)) return badArguments(err, *why);

    const LevelPieces pieces = LevelFile::split(std::move(text));
    std::vector<int> numbers;
    // Passes over the last piece: when each record ends in ';', as design writes them, no record
    // stands after the last one. Comparing i + 1 with size() also avoids the unsigned wrap that
    // size() - 1 would give for an empty list.
    for (size_t i = 0; i + 1 < pieces.size(); ++i) {
        // With --level the records are not read here, so faults in other levels draw no message
        // from this loop; writePictures looks up the number itself.
        if (only > 0) break;
        try {
            numbers.push_back(LevelFile::readRecord(pieces[i], i + 1).levelNumber);
        } catch (const LevelFileError& e) {
            // A record that cannot be read is named and passed over. The exit status counts only
            // pictures that were tried and not made.
            err << "levels: " << e.what() << "\n";
        }
    }
    if (only > 0) numbers.push_back(only);
    return writePictures(pieces, numbers, dir, width, height, out, err) == 0 ? 0 : 1;
}

int shareCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Words words;
    const auto why = readWords(args, {"--levels"}, {}, true, words);
    // A missing number is left to the next check, because readWords would ask for a level FILE.
    // For "share 5 6" the word 5 has already been stored when readWords stops at 6, so its own
    // reason is the one printed.
    if (why && !words.positional.empty()) return badArguments(err, *why);
    int number = 0;
    if (!parseNumber(words.positional, number) || number < 1)
        return badArguments(err, "share needs a level number N (1 or more)");
    std::string path = words.values["--levels"];
    // Without --levels, or with an empty value for it, the level data in the game's resources is
    // used.
    if (path.empty()) {
        try {
            path = GameSession::findResources().path(LevelManager::DATA_PATH);
        } catch (const SessionError& e) {
            err << "levels: " << e.what() << "\n";
            return 2;
        }
    }
    std::string text;
    if (auto why = readFile(path, text)) return badArguments(err, *why);
    try {
        std::optional<LevelFile::Match> match = LevelFile::find(number, LevelFile::split(text));
        if (!match) {
            // The arguments were well formed, so a level that is not there gives 1 rather than the
            // usage lines and 2.
            err << "levels: " << path << ": no level " << number << "\n";
            return 1;
        }
        out << ShareCode::encode(match->level) << "\n";
    } catch (const LevelFileError& e) {
        err << "levels: " << path << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}

// Makes all the designs in memory before it writes anything, so a session error during the work
// leaves an existing file at --out untouched. The listing and the bands are printed only after the
// write has succeeded.
int designCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Words words;
    if (auto why = readWords(args, {"--out", "--count", "--seed", "--pictures", "--threads"}, {},
                             false, words))
        return badArguments(err, *why);
    if (!words.values.count("--out")) return badArguments(err, "design needs --out FILE");
    LevelDesigner::Options options;
    if (auto why = numberOption(words, "--count", 1, 10000, options.count))
        return badArguments(err, *why);
    if (auto why = numberOption<uint64_t>(words, "--seed", 0, UINT64_MAX, options.seed))
        return badArguments(err, *why);
    if (auto why = numberOption(words, "--threads", 1, 64, options.threads))
        return badArguments(err, *why);
    // Flushed line by line, so progress shows while a long run is still working, even through a
    // pipe.
    options.progress = [&out](const std::string& line) {
        out << "made " << line << "\n" << std::flush;
    };

    std::vector<LevelDesigner::Design> designs;
    try {
        designs = LevelDesigner::design(options);
    } catch (const SessionError& e) {
        err << "levels: " << e.what() << "\n";
        return 2;
    }
    // Holds the whole file. The same text is written to disk and later split for the pictures, so
    // the pictures come from the very records that were written, without reading the file back.
    std::string text;
    std::vector<int> numbers;
    for (const LevelDesigner::Design& d : designs) {
        text += LevelFile::writeRecord(d.level) + ";\n";
        numbers.push_back(d.level.levelNumber);
    }
    // A reference into the map. It stays valid through the later --pictures lookups, because
    // std::map does not move its entries.
    const std::string& path = words.values["--out"];
    try {
        engine::Resources::writeAtomic(path, text);
    } catch (const engine::FileError& e) {
        err << "levels: " << e.what() << "\n";
        return 1;
    }
    // The levels in their final order, and the curve band by band.
    for (const LevelDesigner::Design& d : designs) out << LevelDesigner::describe(d) << "\n";
    // Goes in bands of ten: 25 designs give levels 1-10, 11-20 and 21-25, the last averaged over
    // five.
    for (size_t from = 0; from < designs.size(); from += 10) {
        const size_t to = std::min(designs.size(), from + 10);
        double hardness = 0.0, solved = 0.0;
        int wins = 0, stars = 0, bounces = 0;
        for (size_t i = from; i < to; ++i) {
            hardness += designs[i].hardness;
            solved += designs[i].humanSolveRate();
            wins += designs[i].humanSolved;
            stars += designs[i].humanStars;
            bounces += designs[i].needsBounce ? 1 : 0;
        }
        // At least 1, since `from` is below designs.size() here, so the divisions by it are
        // defined.
        const double n = static_cast<double>(to - from);
        char line[200];
        // The solve rate is the mean of the levels' rates, while the star share is taken over the
        // band's solved plays together: 30 stars in 40 solved plays print as 75%. A band without a
        // solved play prints 0% instead of dividing by zero.
        std::snprintf(line, sizeof line,
                      "levels %zu-%zu: hardness %.2f, human model solves %.0f%%, stars in %.0f%% "
                      "of its solved plays, %d needing a bounce\n",
                      from + 1, to, hardness / n, 100.0 * solved / n,
                      wins > 0 ? 100.0 * stars / wins : 0.0, bounces);
        out << line;
    }
    out << designs.size() << " levels written to " << path << "\n";
    // Pictures come last, so one that fails turns the status to 1 but leaves the finished level
    // file in place.
    if (!words.values.count("--pictures")) return 0;
    return writePictures(LevelFile::split(text), numbers, words.values["--pictures"], 213, 378, out,
                         err) == 0
               ? 0
               : 1;
}

// Reads the whole file first and measures only if each record could be read, then prints the
// figures as JSON or as a table.
int measureCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Words words;
    if (auto why =
            readWords(args, {"--plays", "--first-seed", "--threads"}, {"--json"}, true, words))
        return badArguments(err, *why);
    LevelMeasure::Options options;
    if (auto why = numberOption(words, "--plays", 1, 1000, options.plays))
        return badArguments(err, *why);
    // Stopping at half the 64-bit range leaves room to count seeds up from the first one without
    // wrapping to 0.
    if (auto why =
            numberOption<uint64_t>(words, "--first-seed", 0, UINT64_MAX / 2, options.firstSeed))
        return badArguments(err, *why);
    if (auto why = numberOption(words, "--threads", 1, 64, options.threads))
        return badArguments(err, *why);
    std::string text;
    if (auto why = readFile(words.positional, text)) return badArguments(err, *why);
    const LevelPieces pieces = LevelFile::split(std::move(text));
    std::vector<LevelData> levels;
    for (size_t i = 0; i + 1 < pieces.size(); ++i) {
        try {
            levels.push_back(LevelFile::readRecord(pieces[i], i + 1));
        } catch (const LevelFileError& e) {
            err << "levels: " << e.what() << "\n";
            // Unlike pictures, one unreadable record ends the command here, so figures are not
            // printed for a part of the file.
            return 1;
        }
    }
    const std::vector<LevelMeasure::Level> figures = LevelMeasure::measure(levels, options);
    if (words.flags.count("--json"))
        out << LevelMeasure::toJson(figures).dump(2) << "\n";
    else
        out << LevelMeasure::table(figures);
    return 0;
}

}  // namespace

// Handlers get the whole vector, subcommand included, which is why readWords skips the first word.
// Help is recognised only in first place: "check --help" reaches the handler and is refused as an
// unknown option.
int runLevelsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) return badArguments(err, "a subcommand is needed");
    if (args[0] == "check") return checkCommand(args, out, err);
    if (args[0] == "design") return designCommand(args, out, err);
    if (args[0] == "pictures") return picturesCommand(args, out, err);
    if (args[0] == "measure") return measureCommand(args, out, err);
    if (args[0] == "author") return authorCommand(args, out, err);
    if (args[0] == "share") return shareCommand(args, out, err);
    if (args[0] == "--help" || args[0] == "-h") {
        out << describeForms(levelsForms());
        return 0;
    }
    return badArguments(err, "unknown subcommand \"" + args[0] + "\"");
}

int levelsMain(int argc, char** argv) {
    std::vector<std::string> args;
    // The words begin at 2, after the program and "levels"; with nothing more typed the list is
    // empty and runLevelsCommand asks for a subcommand.
    for (int i = 2; i < argc; ++i) args.emplace_back(argv[i]);
    try {
        return runLevelsCommand(args, std::cout, std::cerr);
    } catch (const std::bad_alloc&) {
        // A file too large for the memory left (or a device that never ends, /dev/zero).
        std::cerr << "levels: out of memory" << (args.size() > 1 ? " reading " + args[1] : "")
                  << "\n";
        return 1;
    }
}
