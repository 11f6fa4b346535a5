#pragma once
// `tickshot replay ...`: the replays kept with the progress, as files.

#include <iosfwd>
#include <string>
#include <vector>

#include "levels/Replay.h"

/// The replay commands and the reading of a replay file.
class ReplayCommand {
  public:
    /// A replay file is a few hundred bytes; anything past this is not one.
    static constexpr size_t kMaxFileBytes = 1 << 20;

    /// `export LEVEL FILE [--data-dir DIR]`: writes the best replay kept of level LEVEL (the
    /// starred solve, else the fastest) or of `endless` to FILE. Returns the exit status: 0, 1
    /// when none is kept or FILE cannot be written, 2 for bad arguments.
    static int run(const std::vector<std::string>& args, const std::string& dataDir,
                   std::ostream& out, std::ostream& err);
    /// Reads a replay file. Throws std::runtime_error "FILE: ..." saying what is wrong.
    static Replay readFile(const std::string& path);
};

/// `tickshot replay ...` from main's arguments.
int replayMain(int argc, char** argv);
