#pragma once
// `tickshot prefs`: read and change the preference store from the command line.

#include <ostream>
#include <string>
#include <vector>

/// Runs `tickshot prefs <args>` on the store of `dataDir` (<dataDir>/prefs.sqlite). `args` are
/// the words after "prefs":
///   dump                      every key and value as one JSON object, keys in byte order
///   get KEY                   the value as JSON (int, float or string)
///   set KEY VALUE             an integer VALUE is stored as an int, another number as a
///                             float, anything else as a string
///   set --string KEY VALUE    VALUE as a string whatever it looks like
///   delete KEY                removes the key (nothing when absent)
/// Floats print in their shortest exact form; a NaN or infinity prints as null. A store that
/// is absent is not created by dump, get or delete. Exit status: 0 done; 1 the store cannot be
/// opened or used (the reason on `err`; the store is left unchanged) or get of an absent key;
/// 2 bad arguments (the reason and the usage on `err`).
int runPrefsCommand(const std::vector<std::string>& args, const std::string& dataDir,
                    std::ostream& out, std::ostream& err);
