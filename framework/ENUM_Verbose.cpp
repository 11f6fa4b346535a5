/*
 * Translates log levels to colour names and command-line words to levels.
 */
#include "framework/ENUM_Verbose.h"

#include <cstring>

namespace Corvander {

const char* verboseColour(ENUM_Verbose level) {
    switch (level) {
        case ENUM_Verbose::ERROR:
            return "red";
        case ENUM_Verbose::STATUS:
            return "yellow";
        case ENUM_Verbose::DEBUG:
            return "blue";
        case ENUM_Verbose::ALL:
            return "black";
        default:
            return "";
    }
}

bool parseVerbose(const char* word, ENUM_Verbose& out) {
    // The index is cast straight to the level, so the words must stay in enum order. Matching is
    // case-sensitive, and `out` is left untouched when no word fits.
    static const char* const kWords[] = {"NONE", "ERROR", "STATUS", "DEBUG", "ALL"};
    for (int i = 0; i < 5; ++i)
        if (std::strcmp(word, kWords[i]) == 0) {
            out = static_cast<ENUM_Verbose>(i);
            return true;
        }
    return false;
}

}  // namespace Corvander
