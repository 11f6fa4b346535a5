#pragma once
// The game in a real window.

#include <iosfwd>

#include "session/RunOptions.h"

/// Opens the window on the options' scene (the menu by default) with sound when the machine has
/// a sound device, and runs until the window is closed. Returns the exit status: 0 after a clean
/// close, 1 when no window could be opened, 2 for bad options (the reason on `err`).
int runWindowGame(const RunOptions& options, std::ostream& err);
