#pragma once
// The level of a framework log line, and the threshold of a framework component.

#include <cstdint>

namespace Corvander {

enum class ENUM_Verbose : int32_t {
    NONE = 0,
    ERROR = 1,
    STATUS = 2,
    DEBUG = 3,
    ALL = 4,
    COUNT = 5
};

/// The colour name of a level in the echo line: "red", "yellow", "blue", "black"; empty for
/// NONE, COUNT and anything outside 1 to 4.
const char* verboseColour(ENUM_Verbose level);
/// "NONE", "ERROR", ... for the command line; false for a word that names no level.
bool parseVerbose(const char* word, ENUM_Verbose& out);

}  // namespace Corvander
