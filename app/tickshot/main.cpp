// tickshot: the game in a window, its headless driver, and its tools.

#include <CLI/CLI.hpp>
#include <iostream>
#include <string>
#include <vector>

#include "HeadlessRun.h"
#include "LevelsCommand.h"
#include "PrefsCommand.h"
#include "RunOptions.h"
#include "WindowRun.h"
#include "engine/prefs/Prefs.h"
#include "tickshot/Version.h"

namespace {

// `tickshot prefs ...`: its words are its own (`set --string KEY VALUE`), so they are read here
// rather than by the option parser; --data-dir may stand anywhere among them.
int prefsMain(int argc, char** argv) {
    std::vector<std::string> args;
    std::string dataDir;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--data-dir") {
            if (i + 1 >= argc) {
                std::cerr << "tickshot prefs: --data-dir needs a folder\n";
                return 2;
            }
            dataDir = argv[++i];
        } else if (a.rfind("--data-dir=", 0) == 0) {
            dataDir = a.substr(11);
        } else {
            args.push_back(a);
        }
    }
    if (dataDir.empty()) dataDir = engine::Prefs::defaultDataDir();
    return runPrefsCommand(args, dataDir, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "prefs") return prefsMain(argc, argv);
    if (argc >= 2 && std::string(argv[1]) == "levels") return levelsMain(argc, argv);
    CLI::App app{"tickshot: clocks, one shooting clock, one bullet."};
    app.set_version_flag("--version", std::string("tickshot ") + TICKSHOT_VERSION);
    RunOptions o;
    app.add_flag("--headless", o.headless, "Run without a window, with a fixed time step");
    app.add_option("--scene", o.scene, "Scene to start in (FirstScene, GameScene)");
    app.add_option("--mode", o.mode, "Game mode of the play scene")
        ->check(CLI::IsMember({"endless", "quest"}));
    app.add_option("--level", o.level, "Quest level to play")->check(CLI::Range(1, 1000000));
    app.add_option("--seed", o.seed, "Seed of the run's random numbers");
    app.add_option("--dt", o.dt, "Headless time step in seconds")->check(CLI::Range(0.0001, 1.0));
    auto* framesOpt = app.add_option("--frames", o.frames, "Headless: frames to run")
                          ->check(CLI::Range(0LL, 1000000000LL));
    app.add_option("--seconds", o.seconds, "Headless: seconds of game time to run")
        ->check(CLI::Range(0.0, 1e7))
        ->excludes(framesOpt);
    app.add_option("--bot", o.bot,
                   "Headless: a bot plays: careful (the default) shoots whenever the shot would "
                   "hit; human reacts and aims like a person")
        ->expected(0, 1)
        ->default_str("careful")
        ->check(CLI::IsMember({"careful", "human"}));
    app.add_option("--input", o.inputFile, "Headless: script of timed actions (JSON lines)")
        ->check(CLI::ExistingFile);
    app.add_option("--data-dir", o.dataDir, "Folder of the saved progress");
    app.add_option("--events", o.eventsPath,
                   "Write game events as JSON lines to FILE (- for stdout)");
    app.add_option("--screenshot", o.screenshot,
                   "Headless: write what the window would show to FILE.png");
    app.add_option("--levels", o.levelsFile, "Play this level file in place of the packaged one")
        ->check(CLI::ExistingFile);
    app.add_option("--width", o.width, "Window width")->check(CLI::Range(90, 8192));
    app.add_option("--height", o.height, "Window height")->check(CLI::Range(160, 8192));
    app.add_flag("--fullscreen", o.fullscreen, "Start in full screen (F11 toggles)");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }

    if (o.headless) return runHeadless(o, std::cout, std::cerr);
    if (!o.screenshot.empty()) {
        std::cerr << "tickshot: --screenshot goes with --headless\n";
        return 2;
    }
    return runWindowGame(o, std::cerr);
}
