#pragma once
// The headless driver: runs a scene with a fixed step, scripted or bot input, and a summary.

#include <iosfwd>

#include "RunOptions.h"

/// Runs the options' scene for their frames or seconds (default 60 s) with no window. Events
/// go to the options' event output; the summary is the last line of `out`. Returns the exit
/// status: 0 for a run that ran (whatever the game's outcome), 2 for bad arguments or input
/// (the reason on `err`).
int runHeadless(const RunOptions& options, std::ostream& out, std::ostream& err);
