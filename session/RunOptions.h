#pragma once
// What the command line asks of one run of the game, windowed or headless.

#include <cstdint>
#include <optional>
#include <string>

#include "levels/Replay.h"

struct RunOptions {
    std::string scene;  ///< "" = the first scene ("FirstScene" when the menu exists)
    std::string mode;   ///< "", "endless" or "quest"
    int level = 1;
    uint64_t seed = 1;
    float dt = 1.0f / 60.0f;
    int64_t frames = -1;    ///< -1: not set
    double seconds = -1.0;  ///< -1: not set
    /// The bot that plays a headless run, if any.
    enum class Bot { None, Careful, Novice, Average, Expert };
    Bot bot = Bot::None;
    std::string inputFile;
    std::string dataDir;     ///< "" = the user's data directory
    std::string eventsPath;  ///< "" none, "-" stdout
    std::string screenshot;  ///< PNG path written at the end of a headless run
    std::string levelsFile;  ///< another level file in place of the packaged one
    /// The record of a shared level (a share code's, already proven): played as practice in
    /// place of the level file's level of its number until the menu is shown.
    std::string sharedRecord;
    /// Finished plays are kept as replays in the store and can be watched (the program's own
    /// runs; off for the tools, which play many games).
    bool replays = false;
    /// A replay to play (`--replay FILE`, already read): the run plays it, and the player's
    /// presses of the shoot button do nothing.
    std::optional<Replay> replay;
    std::string replayFile;
    /// The level file of the editor's authoring commands (may not exist yet); "" = the
    /// project's level file.
    std::string editFile;
    /// Where the editor writes level pictures; "" = the project's folder for the project's
    /// level file, else "Screenshots" beside the level file.
    std::string editPictures;
    /// The level the editor opens with loaded (0: an empty draft).
    int editLevel = 0;
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    bool fsmView = false;  ///< window: start with the live view of the state machines
    std::string logFile;   ///< "" none: the log also goes to this file
    std::string verbose;   ///< "" or a framework level (NONE ... ALL) for every component
    bool headless = false;
};
