/*
 * Checks LevelFileIndex, which looks levels up in a file on disk, against LevelFile::find run over
 * the same text in memory. Each text is written to a scratch file, indexed once and then asked for
 * a range of level numbers. The answers are compared as strings, so a found level, a miss and an
 * error message must all agree. A second test changes the file after indexing, since a lookup goes
 * back to the disk for the record it reads.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "levels/LevelFile.h"
#include "levels/LevelFileError.h"
#include "levels/LevelFileIndex.h"
#include "tests/testkit/LevelsTestSupport.h"

namespace {

std::string record(int number, float starTime = 10.0f) {
    LevelData level;
    level.levelNumber = number;
    level.getStarTime = starTime;
    ClockData clock;
    clock.isShootingClock = true;
    clock.scale = {0.5f, 0.5f};
    level.listClockData = {clock};
    return LevelFile::writeRecord(level);
}

/// What a lookup gives: the level's star time, "none", or the error's message.
std::string answer(const std::function<std::optional<LevelData>()>& lookup) {
    try {
        const std::optional<LevelData> level = lookup();
        return level ? std::to_string(level->getStarTime) : "none";
    } catch (const LevelFileError& e) {
        return e.what();
    }
}

}  // namespace

// The index answers as the skim over the whole text does, broken records and all.
TEST(LevelFileIndex, FindsWhatTheSkimOfTheWholeTextFinds) {
    // Valid JSON, but the spaces keep its head out of the compact form. In the case that holds it,
    // level 2 must answer 7 from here, not 20 from the later record.
    const std::string spaced = "{ \"levelNumber\" : 2, \"getStarTime\": 7, \"listClockData\": []}";
    const std::string cases[] = {
        "",
        record(1) + ";\n" + record(2, 20) + ";\n" + record(3, 30) + ";\n",
        "\xEF\xBB\xBF" + record(1) + ";\r\n\r\n" + record(2, 20) + ";",
        // A head not in the compact form is read in full; a broken record is reached or not.
        record(1) + ";\n" + spaced + ";\n" + record(2, 20) + ";\n{\"levelNumber\":3,[;\n",
        record(1) + ";\n{\"getStarTime\":[;\n" + record(3, 30) + ";\n",
        // A duplicate: the first in file order; a number too long for the head.
        record(2, 5) + ";" + record(2, 6) + ";{\"levelNumber\":99999999999,\"x\":1};",
        record(4) + ";\n" + record(-1, 3) + ";\n  \t" + record(5, 50) + ";\ntrailing text",
    };
    levels_test::TempRoot root;
    const std::string path = root / "levels.json";
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        levels_test::writeFile(path, text);
        const LevelFileIndex index(path);
        // The index gets the file with its byte order mark, while split is handed the text after
        // those three bytes.
        const std::string body = text.rfind("\xEF\xBB\xBF", 0) == 0 ? text.substr(3) : text;
        const LevelPieces pieces = LevelFile::split(body);
        EXPECT_EQ(index.recordCount(), LevelFile::recordCount(pieces));
        // The range takes in -1, which one case holds, and 0 and 6, which none does, so misses are
        // compared too.
        for (int number = -1; number <= 6; ++number) {
            SCOPED_TRACE(number);
            EXPECT_EQ(answer([&] { return index.find(number); }), answer([&] {
                          std::optional<LevelFile::Match> match =
                              LevelFile::find(number, pieces, true);
                          return match ? std::optional<LevelData>(match->level) : std::nullopt;
                      }));
        }
    }
}

TEST(LevelFileIndex, AFileCutShortSinceItWasIndexedNamesTheRecordItCannotRead) {
    levels_test::TempRoot root;
    const std::string path = root / "levels.json";
    const std::string first = record(1) + ";\n";
    levels_test::writeFile(path, first + record(2) + ";\n");
    const LevelFileIndex index(path);
    // The cut leaves only the line break that opens the second piece, so the index still knows a
    // place for record 2 that the file no longer fills.
    levels_test::writeFile(path, first);
    try {
        index.find(2);
        ADD_FAILURE() << "a record of a changed file was read";
    } catch (const LevelFileError& e) {
        EXPECT_EQ(e.recordNumber(), 2u) << "the record the lookup reads";
        EXPECT_NE(e.reason().find(path + ": changed since it was read"), std::string::npos)
            << e.what();
    }
}
