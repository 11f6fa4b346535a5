#pragma once
// `tickshot levels author SCRIPT`: the authoring tool's commands without a window.

#include <ostream>
#include <string>

/// Runs the commands of a script, one JSON object a line ({"do": "place", ...}), on the editor
/// scene of a headless run, and prints one JSON result a line. `levelFile` and `pictureDir`
/// name where the level store reads and writes (empty: the project's level file and picture
/// folder; a level file of its own without a folder keeps its pictures in "Screenshots" beside
/// it). Exit status: 0 when every command did what it said; 1 when one was refused (a save
/// that the store or the proof refuses, a level not in the file) or failed (a file that cannot
/// be read or written), after printing its reason; 2 for a line that is not JSON, names an
/// unknown command or field, or a clock that does not exist (named on `err` with its line).
/// The level file is only ever replaced whole (LevelFileWriter); a save or overwrite whose
/// picture cannot be written puts it back as it was.
int runAuthoringScript(const std::string& scriptPath, const std::string& levelFile,
                       const std::string& pictureDir, std::ostream& out, std::ostream& err);
