// The level reader and the file check on any bytes: a record, or a LevelFileError naming a
// byte of the input; never a crash, a hang or another exception.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "levels/LevelFile.h"
#include "levels/LevelFileError.h"
#include "tickshot/LevelChecker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const LevelPieces pieces = LevelFile::split(text);
    size_t offset = 0;
    for (size_t i = 0; i + 1 < pieces.size(); offset += pieces[i].size() + 1, ++i) {
        try {
            LevelData level = LevelFile::readRecord(pieces[i], i + 1, offset);
            // What was read writes back, when JSON can hold it, and reads as the same level.
            std::string written;
            try {
                written = LevelFile::writeRecord(level);
            } catch (const std::invalid_argument&) {
                continue;
            }
            if (LevelFile::readRecord(written).levelNumber != level.levelNumber) std::abort();
        } catch (const LevelFileError& e) {
            if (e.byteOffset() < offset || e.byteOffset() > offset + pieces[i].size()) std::abort();
        }
    }
    LevelChecker::Options options;
    options.play = false;
    LevelChecker::check(text, options);
    return 0;
}
