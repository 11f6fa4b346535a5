#pragma once
// `tickshot levels`: check, design and picture the quest levels of a level file.

#include <ostream>
#include <string>
#include <vector>

/// Runs `tickshot levels <args>`; `args` are the words after "levels":
///   check FILE [--json] [--seed N] [--max-seconds S]
///       reads every record, plays every level with the route solver's bot and prints one
///       line per level (or one JSON document, with each level's needsBounce); near copies
///       are faults of the file; exit 1 naming every level that fails
///   design --out FILE [--count N] [--seed N] [--pictures DIR]
///       makes N levels (default 150) of growing difficulty, each proven, played by the
///       human model and timed from its plays, and writes them in the level file's form,
///       then one line per level and the curve band by band; with --pictures also their
///       pictures
///   pictures FILE [--out DIR] [--width W] [--height H] [--level N]
///       the picture of each level at its start, DIR/<n>.png (default: the project's
///       Assets/_Zendrival/Screenshots), 213 x 378 unless set: the field through the main
///       camera as the level store takes it
///   author SCRIPT [--levels FILE] [--pictures DIR]
///       the authoring tool's commands, one JSON object a line (see AuthoringScript.h)
/// Exit status: 0 done and every level passes; 1 levels that fail or files that cannot be
/// written (named on `err`); 2 bad arguments or an unreadable FILE (the reason on `err`).
int runLevelsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

/// `main`'s entry for `tickshot levels ...` (argv[1] is "levels").
int levelsMain(int argc, char** argv);
