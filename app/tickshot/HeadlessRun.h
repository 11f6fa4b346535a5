#pragma once
// The headless driver: runs a scene with a fixed step, scripted or bot input, and a summary.

#include <iosfwd>

#include "session/RunOptions.h"

/// Runs the options' scene for their frames or seconds (default 60 s) with no window. Events
/// go to the options' event output; the summary is the last line of `out`. Returns the exit
/// status: 0 for a run that ran (whatever the game's outcome; store errors are `storeError`
/// events and a count in the summary), 3 when a quest level could not be started (missing or
/// broken: the summary's "levelProblem"), 2 for bad arguments or input (the reason on `err`).
int runHeadless(const RunOptions& options, std::ostream& out, std::ostream& err);
