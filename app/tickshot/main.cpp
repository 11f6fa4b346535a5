// tickshot: the game in a window, its headless driver, and its tools.

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "HeadlessRun.h"
#include "LevelsCommand.h"
#include "PrefsCommand.h"
#include "ProgramHelp.h"
#include "ReplayCommand.h"
#include "WindowRun.h"
#include "engine/io/Resources.h"
#include "engine/platform/Log.h"
#include "engine/prefs/Prefs.h"
#include "levels/LevelFile.h"
#include "levels/ShareCode.h"
#include "session/ProgramIdentity.h"
#include "session/RunOptions.h"
#include "tickshot/Version.h"
#include "tools/LevelProof.h"

namespace {

// `tickshot prefs ...`: its words are its own (`set --string KEY VALUE`), so they are read here
// rather than by the option parser; --data-dir may stand anywhere among them.
int prefsMain(int argc, char** argv) {
    std::vector<std::string> args;
    std::string dataDir;
    // Starts after the program name and the word "prefs".
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--data-dir") {
            if (i + 1 >= argc) {
                std::cerr << "tickshot prefs: --data-dir needs a folder\n";
                return 2;
            }
            dataDir = argv[++i];
        } else if (a.rfind("--data-dir=", 0) == 0) {
            // The prefix is 11 characters long: "--data-dir=/tmp/x" leaves "/tmp/x". If the option
            // is repeated, the last one counts.
            dataDir = a.substr(11);
        } else {
            args.push_back(a);
        }
    }
    // An empty folder means that none was chosen, so the default one is used.
    if (dataDir.empty()) dataDir = engine::Prefs::defaultDataDir(programIdentity());
    return runPrefsCommand(args, dataDir, std::cout, std::cerr);
}

/// The digits of a seed, 0 to 2^64 - 1, and nothing else (no sign, no space, no fraction).
std::optional<uint64_t> seedNumber(const std::string& text) {
    uint64_t value = 0;
    const char* end = text.data() + text.size();
    // ptr stops at the first character that is not a digit, so "12a" and "1e3" fail the ptr != end
    // test below. 18446744073709551616, one past the largest value, comes back as an out-of-range
    // error instead of wrapping to 0.
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || text[0] == '-' || text[0] == '+' || ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

/// Reads and proves the level of a share code into `o` (quest mode at its number); the exit
/// status of a code that cannot be played, with the reason on standard error, else 0.
int readSharedLevel(const std::string& code, RunOptions& o) {
    LevelData level;
    try {
        level = ShareCode::decode(code);
    } catch (const ShareCodeError& e) {
        std::cerr << "tickshot play: " << engine::Log::escapeControls(e.what()) << "\n";
        return 2;
    }
    std::vector<std::string> problems;
    try {
        // An exception from the proof counts as a problem like the others, so a level whose check
        // breaks off is refused and not played.
        problems = LevelProof::problems(level);
    } catch (const std::exception& e) {
        problems.push_back(e.what());
    }
    if (!problems.empty()) {
        std::cerr << "tickshot play: the shared level " << level.levelNumber
                  << " fails the level check:\n";
        for (const std::string& p : problems)
            std::cerr << "  " << engine::Log::escapeControls(p) << "\n";
        return 2;
    }
    // Runs after the options are parsed, so the code's mode and level number replace any --mode
    // and --level. The level itself travels as record text in sharedRecord.
    o.mode = "quest";
    o.scene = "GameScene";
    o.level = level.levelNumber;
    o.sharedRecord = LevelFile::writeRecord(level);
    return 0;
}

/// Reads `--replay FILE` into `o`: the play scene in the replay's mode and level, at its step,
/// headless to its end unless frames are given. The exit status of a file that cannot be
/// played, with the reason on standard error, else 0.
int readReplay(RunOptions& o, bool framesGiven) {
    try {
        // readFile throws for a file that is missing, too large or malformed; nothing else in the
        // options has been changed at that point.
        o.replay = ReplayCommand::readFile(o.replayFile);
    } catch (const std::exception& e) {
        std::cerr << "tickshot: " << engine::Log::escapeControls(e.what()) << "\n";
        return 2;
    }
    o.scene = "GameScene";
    o.mode = o.replay->mode == GameMode::Quest ? "quest" : "endless";
    // An endless replay leaves o.level as it was.
    if (o.replay->mode == GameMode::Quest) o.level = o.replay->level;
    // Replaces any --dt: the recorded presses fit the frames of the step they were made with.
    o.dt = o.replay->dt;
    // --seconds accepts 0 and up, so a negative value means it was not given. For a replay of 640
    // frames, --frames 100 stops after 100, --seconds 2 runs two seconds, and neither runs all
    // 640.
    if (!framesGiven && o.seconds < 0) o.frames = o.replay->frames;
    return 0;
}

}  // namespace

// Picks the command by the first word. prefs, levels and replay read their own arguments and
// return at once; edit and play have their words cut out of the arguments and then share the
// option parser with a plain run. After parsing, the options are completed in RunOptions, and
// either the headless run or the window takes over. Status 2 is used for arguments that cannot be
// used.
int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "prefs") return prefsMain(argc, argv);
    // `tickshot edit [FILE] [options]`: the editor scene in a window on FILE.
    std::vector<char*> args(argv, argv + argc);
    std::string editFile;
    bool edit = argc >= 2 && std::string(argv[1]) == "edit";
    if (edit) {
        // Removes "edit" and then a file name, so the parser sees plain options: `tickshot edit
        // my.json --level 3` becomes `tickshot --level 3` with editFile "my.json". A word that
        // starts with a dash is left as an option.
        args.erase(args.begin() + 1);
        if (args.size() >= 2 && args[1][0] != '-') {
            editFile = args[1];
            args.erase(args.begin() + 1);
        }
        argc = static_cast<int>(args.size());
        // From here argv points into the vector's storage, so args must not grow or go away before
        // app.parse has run.
        argv = args.data();
    }
    if (argc >= 2 && std::string(argv[1]) == "levels") return levelsMain(argc, argv);
    if (!edit && argc >= 2 && std::string(argv[1]) == "replay") return replayMain(argc, argv);
    // `tickshot play CODE [options]`: a shared level, proven first, played as practice.
    std::string shareCode;
    const bool playShared = !edit && argc >= 2 && std::string(argv[1]) == "play";
    if (playShared) {
        // A word with a leading dash is taken for an option and not for a code, so `tickshot play
        // --headless` is refused.
        if (argc < 3 || argv[2][0] == '-') {
            std::cerr << "tickshot play: a share code is needed (tickshot play CODE)\n";
            return 2;
        }
        shareCode = argv[2];
        // Drops "play" and the code together: `tickshot play CODE --seed 7` is parsed as `tickshot
        // --seed 7`. The code is decoded after parsing, since it overrides some of the options.
        args.erase(args.begin() + 1, args.begin() + 3);
        argc = static_cast<int>(args.size());
        argv = args.data();
    }
    CLI::App app{"tickshot: clocks, one shooting clock, one bullet.", "tickshot"};
    app.formatter(std::make_shared<ProgramHelp>());
    app.set_help_flag("-h,--help", "Print this help and exit");
    app.set_version_flag("--version", std::string("tickshot ") + TICKSHOT_VERSION,
                         "Print the version and exit");
    RunOptions o;
    app.add_flag("--headless", o.headless, "Run without a window, with a fixed time step");
    app.add_option("--scene", o.scene,
                   "Scene to start in: FirstScene (the menu), GameScene (play) or LevelEditor")
        ->option_text("NAME");
    app.add_option("--mode", o.mode, "Game mode of the play scene: endless or quest")
        ->check(CLI::IsMember({"endless", "quest"}).description(""))
        ->option_text("MODE");
    // The pointer is kept because o.level alone cannot tell a level that was typed from the
    // default; count() can.
    auto* levelOpt = app.add_option("--level", o.level,
                                    edit ? "Editor: the level of FILE to open, 1 to 1000000"
                                         : "Quest level to play, 1 to 1000000 (1 unless set); "
                                           "given without --mode it plays that level in quest "
                                           "mode; a level not open yet is played as practice "
                                           "and records nothing")
                         ->check(CLI::Range(1, 1000000).description(""))
                         ->option_text("N");
    // Read as text and parsed whole: a number converter would take -1 or 10^26 for some seed.
    std::string seedText;
    // Kept so that the seed text is converted when the option was given, and the default seed
    // stays otherwise.
    auto* seedOpt =
        app.add_option("--seed", seedText, "Seed of the run's random numbers (1 unless set)")
            ->option_text("N");
    // NaN passes every range check (each comparison with it is false).
    const CLI::Validator finite(
        [](std::string& text) {
            char* end = nullptr;
            // An empty result accepts the text. This check stops nan, inf and overflowing numbers
            // such as 1e999; a word such as "abc" gives 0 here and is left to the range check that
            // follows.
            const double d = std::strtod(text.c_str(), &end);
            return std::isfinite(d) ? std::string() : "not a finite number: " + text;
        },
        "");
    app.add_option("--dt", o.dt, "Headless: time step in seconds, 0.0001 to 1 (1/60 unless set)")
        ->check(finite)
        ->check(CLI::Range(0.0001, 1.0).description(""))
        ->option_text("SECONDS");
    // Declared before --seconds, which names it in excludes(), and asked again later to learn
    // whether a replay's length may be used.
    auto* framesOpt = app.add_option("--frames", o.frames, "Headless: frames to run")
                          ->check(CLI::Range(0LL, 1000000000LL).description(""))
                          ->option_text("N");
    app.add_option("--seconds", o.seconds,
                   "Headless: seconds of game time to run (not with --frames)")
        ->check(finite)
        ->check(CLI::Range(0.0, 1e7).description(""))
        ->excludes(framesOpt)
        ->option_text("SECONDS");
    std::string bot;
    // The value is optional: a bare --bot takes the default string "careful". Without the option
    // the string stays empty, which is how no bot is told apart from the careful one.
    app.add_option("--bot", bot,
                   "Headless: a bot plays, careful (shoots whenever the shot would hit; the "
                   "default) or a person: novice, average or expert (human: average)")
        ->expected(0, 1)
        ->default_str("careful")
        ->check(CLI::IsMember({"careful", "novice", "average", "expert", "human"}).description(""))
        ->option_text("[careful|novice|average|expert]");
    app.add_option("--input", o.inputFile, "Headless: play the script of timed actions in FILE")
        ->check(CLI::ExistingFile.description(""))
        ->option_text("FILE");
    app.add_option("--data-dir", o.dataDir,
                   "Folder of the saved progress (see TICKSHOT_DATA_DIR and XDG_DATA_HOME)")
        ->option_text("DIR");
    app.add_option("--events", o.eventsPath,
                   "Write game events as JSON lines to FILE (- for "
                   "standard output)")
        ->option_text("FILE");
    app.add_option("--screenshot", o.screenshot,
                   "Headless: write what the window would show at the end to FILE.png")
        ->option_text("FILE");
    app.add_option("--levels", o.levelsFile,
                   "Play the level file FILE in place of the packaged one")
        ->check(CLI::ExistingFile.description(""))
        ->option_text("FILE");
    // The editor does not register this option, so `tickshot edit --replay FILE` ends as a parse
    // error and replayFile stays empty there.
    if (!edit)
        app.add_option("--replay", o.replayFile,
                       "Play the replay FILE (from `tickshot replay export`): in the window, or "
                       "headless to its end (with --events, the events of the play it was made "
                       "from)")
            ->check(CLI::ExistingFile.description(""))
            ->option_text("FILE");
    app.add_option("--width", o.width, "Window width in pixels, 90 to 8192 (540 unless set)")
        ->check(CLI::Range(90, 8192).description(""))
        ->option_text("W");
    app.add_option("--height", o.height, "Window height in pixels, 160 to 8192 (960 unless set)")
        ->check(CLI::Range(160, 8192).description(""))
        ->option_text("H");
    app.add_flag("--fullscreen", o.fullscreen, "Start in full screen (F11 toggles)");
    app.add_flag("--fsm-view", o.fsmView, "Show the running state machines (F1 toggles)");
    app.add_option("--log", o.logFile, "Also write the log to FILE (appended)")
        ->option_text("FILE");
    app.add_option("--verbose", o.verbose,
                   "Raise every framework component's log threshold to LEVEL: NONE, ERROR, "
                   "STATUS, DEBUG or ALL")
        ->check(CLI::IsMember({"NONE", "ERROR", "STATUS", "DEBUG", "ALL"}).description(""))
        ->option_text("LEVEL");
    if (edit)
        app.add_option("--pictures", o.editPictures,
                       "Editor: folder of the level pictures (default: Screenshots beside FILE)");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --version also arrive as a ParseError, with code 0. exit() prints the
        // matching text, and the parser's various error codes are all turned into 2.
        int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }

    if (seedOpt->count() > 0) {
        std::optional<uint64_t> seed = seedNumber(seedText);
        if (!seed) {
            std::cerr << "tickshot: --seed: " << engine::Log::escapeControls(seedText)
                      << " is not a whole number from 0 to 18446744073709551615\n";
            return 2;
        }
        o.seed = *seed;
    }
    // An empty name matches none of these lines and leaves o.bot at its default; "human" is a
    // second name for average.
    if (bot == "careful") o.bot = RunOptions::Bot::Careful;
    if (bot == "novice") o.bot = RunOptions::Bot::Novice;
    if (bot == "average" || bot == "human") o.bot = RunOptions::Bot::Average;
    if (bot == "expert") o.bot = RunOptions::Bot::Expert;
    // Opened before any level, replay or session is read, so a log file that cannot be opened ends
    // the program before play starts.
    if (!o.logFile.empty()) {
        try {
            engine::Log::shared().openFile(o.logFile);
        } catch (const engine::FileError& e) {
            std::cerr << "tickshot: " << e.what() << "\n";
            return 2;
        }
    }
    // A level named alone asks to play it: quest mode.
    if (!edit && levelOpt->count() > 0 && o.mode.empty()) o.mode = "quest";
    if (edit) {
        if (o.headless) {
            std::cerr << "tickshot edit: the editor opens a window; script it with `tickshot "
                         "levels author`\n";
            return 2;
        }
        o.scene = "LevelEditor";
        o.editFile = editFile;
        // 0 means that no level was named; runWindowGame loads one when the number is above 0.
        o.editLevel = levelOpt->count() > 0 ? o.level : 0;
    }
    // Has to follow the quest default and the parsing above, because a shared level writes its own
    // mode, scene and number over them.
    if (playShared) {
        if (const int status = readSharedLevel(shareCode, o); status != 0) return status;
    }
    if (!o.replayFile.empty()) {
        if (const int status = readReplay(o, framesOpt->count() > 0); status != 0) return status;
    }
    // The program's own plays are kept as replays (the editor's play-tests are not).
    o.replays = !edit;
    // Taken before the screenshot check, which therefore concerns windowed runs alone.
    if (o.headless) return runHeadless(o, std::cout, std::cerr);
    if (!o.screenshot.empty()) {
        std::cerr << "tickshot: --screenshot goes with --headless\n";
        return 2;
    }
    return runWindowGame(o, std::cerr);
}
