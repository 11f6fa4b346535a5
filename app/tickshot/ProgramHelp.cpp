/*
 * Supplies the fixed text around the parser's option list for --help. CLI11 prints the
 * description, the usage, the options and then the footer, so the order of the page is set by
 * which override returns which text. The prose about the game, headless runs, scripts and commands
 * travels in the usage string to land ahead of the options, and environment, files and examples
 * follow in the footer. wrapText lays out paragraphs and describeForms lays out pairs of a form
 * and its meaning. main installs the class as the app's formatter before parsing.
 */
#include "ProgramHelp.h"

#include "CommandHelp.h"
#include "tickshot/InstallLayout.h"

// Sets how wide the left column of the option list is, in characters; longer option names push
// their description to the next line.
ProgramHelp::ProgramHelp() { column_width(30); }

// CLI11 puts the description before the usage. Returning nothing makes the page open with
// "Usage:", although main gives the app a description of its own.
std::string ProgramHelp::make_description(const CLI::App*) const { return ""; }

// Both parameters are ignored: the program name is written into the text, so the page reads the
// same however the program was started.
std::string ProgramHelp::make_usage(const CLI::App*, std::string) const {
    std::string s =
        "Usage: tickshot [OPTIONS]\n"
        "  or:  tickshot prefs dump|get|set|delete ... [--data-dir DIR]\n"
        "  or:  tickshot levels check|design|pictures|share|author ...\n"
        "  or:  tickshot play CODE [OPTIONS]\n"
        "  or:  tickshot edit [FILE] [--pictures DIR] [OPTIONS]\n"
        "Play tickshot, an arcade puzzle game: clocks, one shooting clock, one bullet.\n\n";
    // Neighbouring literals join with nothing between them, so each piece but the last has to end
    // in a space, or two words run together in the help.
    s += wrapText(
        "Clocks stand on the field, each with a turning hand. One clock is the shooting clock: "
        "it shows a ring and a turning arrow. Shoot, and the bullet flies from the arrow's tip; "
        "the clock it touches becomes the new shooting clock. Miss, and the game is over. Special "
        "clocks fire big bullets, refill the field, speed up or slow down every hand, or raise "
        "walls that bounce the bullet for a while. Quest mode has 150 levels, each with a star to "
        "earn before its countdown runs out; endless mode refills the field after every shot and "
        "keeps the best score.",
        0, 0);
    s += "\n";
    s += wrapText(
        "The game opens a window on its menu. Space shoots, Escape goes back, F11 toggles full "
        "screen; the mouse or a touch screen presses the buttons and shoots.",
        0, 0);
    s += "\n";
    s += wrapText(
        "A headless run (--headless) has no window and a fixed time step (--dt); it runs for "
        "--frames frames or --seconds of game time and prints a JSON summary as its last line. "
        "The same seed, step and input give the same run, frame for frame. Without --data-dir a "
        "headless run keeps its progress in memory, so bots and tests never touch a player's "
        "progress.",
        0, 0);
    s += "\n";
    s += wrapText(
        "With --input FILE a headless run plays a script of JSON lines, one timed action each: "
        "t is in seconds of game time, points are in canvas units of the 1080 x 1920 reference "
        "with y up; blank lines and lines starting with # are skipped.",
        0, 0);
    s += "\nScript actions:\n";
    // Each pair holds a sample script line and its meaning. The backslashes belong to C++ alone;
    // the reader sees {"t": 1.25, "do": "shoot"}, ready to paste into a script.
    s += describeForms({
        {"{\"t\": 1.25, \"do\": \"shoot\"}", "the shoot button"},
        {"{\"t\": 2, \"do\": \"press\", \"button\": \"btnRetry\"}", "a button, by its field name"},
        {"{\"t\": 1, \"do\": \"press\", \"level\": 3}", "a level button of the level grid"},
        {"{\"t\": 3, \"do\": \"key\", \"key\": \"space\", \"down\": true}",
         "a key goes down or up"},
        {"{\"t\": 4, \"do\": \"drag\", \"from\": [900, 1000], \"to\": [300, 1000], "
         "\"seconds\": 0.3}",
         "a finger drags from one point to another"},
    });
    s += "\nCommands:\n";
    // The rows for prefs and levels come from their own functions, while those for edit and play
    // are written here. The usage forms at the top are separate literals, so a new command has to
    // be added in both places.
    s += describeForms(prefsForms());
    s += describeForms(levelsForms());
    s += describeForms({{"tickshot edit [FILE] [--pictures DIR]",
                         "opens the level editor in a window on the level file FILE (the "
                         "project's unless set): lay out clocks with the mouse, see the proof's "
                         "route, play-test, store levels and their pictures (in DIR, else "
                         "Screenshots beside FILE)"},
                        {"tickshot play CODE [OPTIONS]",
                         "plays the level of a share code (from `tickshot levels share`) as "
                         "practice, your progress untouched, once the level check has proven it; "
                         "a damaged code is refused with what is wrong"}});
    s += "\n";
    s += wrapText(
        "The prefs commands read and change the store of the saved progress (with --data-dir DIR "
        "the store of DIR); the levels commands are the level authors' tools.",
        0, 0);
    return s;
}

std::string ProgramHelp::make_footer(const CLI::App*) const {
    // Held as a std::string so that the sentence about DATA below can be joined with +.
    const std::string data = TICKSHOT_DATA_FROM_PROGRAM;
    std::string s = "Environment:\n";
    s += describeForms({
        {"XDG_DATA_HOME",
         "the saved progress is kept in $XDG_DATA_HOME/tickshot, or in "
         "~/.local/share/tickshot when it is not set"},
        {"TICKSHOT_DATA_DIR", "the folder of the saved progress, in place of the above"},
        {"TICKSHOT_ROOT",
         "a project tree (holding Assets/_Zendrival) to take the game's data "
         "from, in place of the installed data"},
    });
    s += "\nFiles:\n";
    // DATA stands for a folder that depends on the build; the paragraph after this list spells it
    // out.
    s += describeForms({
        {"DATA/Resources/LevelsData.json", "the quest levels, one JSON record per level"},
        {"DATA/Resources/AppInfo.json",
         "the game's name, store ids, social pages and support address (placeholders in brackets "
         "are links not set)"},
        {"DATA/Resources/sounds/", "the sounds; DATA/Resources/loops/ holds the music loops"},
        {"DATA/Screenshots/N.png", "the picture of level N"},
        {"~/.local/share/tickshot/prefs.sqlite",
         "the saved progress: solved and starred levels, best score, coins, sound settings, the "
         "leaderboard and achievements"},
        {"~/Pictures/tickshot/", "the pictures saved by the share button (XDG_PICTURES_DIR)"},
    });
    s += "\n";
    // The relative path and the asset folder come from macros and change with them. The
    // /usr/share/games/tickshot/ prefix and the program path are literals and have to be changed
    // by hand.
    s += wrapText("DATA is " + data + "/" + TICKSHOT_DATA_ASSET_FOLDER +
                      " from the program's folder: /usr/share/games/tickshot/" +
                      TICKSHOT_DATA_ASSET_FOLDER +
                      " for /usr/games/tickshot. A program in a build tree reads the project's "
                      "Assets/_Zendrival.",
                  0, 0);
    s += "\nExamples:\n";
    // The examples are appended without wrapText, so a long command stays on one line and can be
    // copied whole.
    s += "  $ tickshot --mode endless\n";
    // The bot's example is played by a test: it must keep going for the whole minute.
    s += "  $ tickshot --headless --mode endless --seed 2 --bot --seconds 60\n";
    s += "                              a careful bot plays a minute of endless, still going at "
         "the end\n";
    s += "  $ tickshot --headless --mode quest --level 12 --frames 90 --screenshot level12.png\n";
    s += "  $ tickshot prefs get HIGHSCORE\n";
    // The std::string wrapper is needed because + cannot join two plain string literals.
    s += std::string("  $ tickshot levels check /usr/share/games/tickshot/") +
         TICKSHOT_DATA_ASSET_FOLDER + "/Resources/LevelsData.json\n";
    return s;
}
