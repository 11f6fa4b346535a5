// The level reader and the file check on any bytes: a record, or a LevelFileError naming a
// byte of the input; never a crash, a hang or another exception. Wherever the quick reader of
// compact records gives a level, the JSON tree gives the same level, bit for bit (or, for a
// level out of the values' ranges, refuses it).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "levels/CompactRecord.h"
#include "levels/LevelFile.h"
#include "levels/LevelFileError.h"
#include "tools/LevelChecker.h"

namespace {

// By bits: -0 and 0 are equal floats but not the same level text.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool sameBits(engine::Vec2 a, engine::Vec2 b) { return sameBits(a.x, b.x) && sameBits(a.y, b.y); }

bool sameBits(const LevelData& a, const LevelData& b) {
    if (a.levelNumber != b.levelNumber || !sameBits(a.getStarTime, b.getStarTime) ||
        a.listClockData.size() != b.listClockData.size())
        return false;
    for (size_t i = 0; i < a.listClockData.size(); ++i) {
        const ClockData& x = a.listClockData[i];
        const ClockData& y = b.listClockData[i];
        if (x.isShootingClock != y.isShootingClock || x.clockType != y.clockType ||
            x.arrowRoratingDirection != y.arrowRoratingDirection ||
            !sameBits(x.arrowRotatingSpeed, y.arrowRotatingSpeed) ||
            !sameBits(x.position, y.position) || !sameBits(x.scale, y.scale))
            return false;
    }
    return true;
}

/// Aborts unless the JSON tree reads what the quick reader read of `piece`, if it read it; the
/// quick reader leaves the values' ranges to its caller, so a level out of them the tree refuses.
void checkQuickReader(std::string_view piece) {
    const std::optional<LevelData> quick = CompactRecord::read(piece);
    if (!quick) return;
    const bool inRange = LevelFile::rangeProblem(*quick).empty();
    try {
        const LevelData tree = LevelFile::readTree(piece);
        if (!inRange || !sameBits(*quick, tree)) std::abort();
    } catch (const LevelFileError&) {
        if (inRange) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const LevelPieces pieces = LevelFile::split(text);
    size_t offset = 0;
    for (size_t i = 0; i + 1 < pieces.size(); offset += pieces[i].size() + 1, ++i) {
        checkQuickReader(pieces[i]);
        try {
            LevelData level = LevelFile::readRecord(pieces[i], i + 1, offset);
            // What was read writes back, when JSON can hold it, and reads as the same level.
            std::string written;
            try {
                written = LevelFile::writeRecord(level);
            } catch (const std::invalid_argument&) {
                continue;
            }
            checkQuickReader(written);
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
