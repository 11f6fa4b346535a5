/*
 * Checks level records as text: how a file is split at semicolons, how one record is written and
 * read back, and how a level is looked up by number. Most tests start from one sample level, write
 * it as a record, then change the text or join several records before handing them to the reader
 * or the lookup. Expected messages and byte offsets are worked out from the exact compact text the
 * writer gives, so a change to the sample values or to the writer's spelling shows up in many
 * tests at once.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/core/Random.h"
#include "levels/LevelFile.h"

namespace {

// Several tests search the written text for these values ("clockType":3,
// "arrowRotatingSpeed":120), so changing one here means changing the searches too.
LevelData sampleLevel(int number, float starTime = 12.5f) {
    LevelData level;
    level.levelNumber = number;
    level.getStarTime = starTime;
    ClockData shooting;
    shooting.isShootingClock = true;
    shooting.clockType = ClockType::SPEED_UP;
    shooting.arrowRoratingDirection = ArrowRotatingDirection::COUNTER_CLOCKWISE;
    shooting.arrowRotatingSpeed = 120.0f;
    shooting.position = {-1.25f, 0.1f};
    shooting.scale = {0.6f, 0.6f};
    // The fields not set here keep their defaults, which the writer test expects as false, 0 and
    // 0. Together the two clocks thus cover set and default fields.
    ClockData normal;
    normal.position = {2.0f, -3.5f};
    normal.scale = {0.45f, 0.45f};
    normal.arrowRotatingSpeed = 77.7f;
    level.listClockData = {shooting, normal};
    return level;
}

// The text has no closing semicolon. Tests that build a file add ";\n" themselves, and a record
// left without one does not count.
std::string record(int number) { return LevelFile::writeRecord(sampleLevel(number)); }

/// The message of the LevelFileError that reading throws, or "" when it reads.
std::string readError(const std::string& piece, size_t recordNumber = 1, size_t offset = 0) {
    // Just LevelFileError is caught. Any other exception leaves the helper and fails the calling
    // test, so a wrong exception type cannot pass for a message.
    try {
        LevelFile::readRecord(piece, recordNumber, offset);
    } catch (const LevelFileError& e) {
        return e.what();
    }
    return "";
}

}  // namespace

// N semicolons give N + 1 pieces, and a line break after a semicolon begins the next piece.
// "a;\r\nb;\r\n" gives "a", "\r\nb" and "\r\n": three pieces, two records.
TEST(LevelFileSplit, PiecesAtEverySemicolonWithTheLastOneLeftOver) {
    struct Case {
        std::string text;
        std::vector<std::string> pieces;
    };
    const std::vector<Case> cases = {
        {"", {""}},
        {"a;", {"a", ""}},
        {"a;b", {"a", "b"}},
        {";;", {"", "", ""}},
        {"a;\r\nb;\r\n", {"a", "\r\nb", "\r\n"}},
        {"a;\nb;\n", {"a", "\nb", "\n"}},
    };
    for (const Case& c : cases) {
        const LevelPieces pieces = LevelFile::split(c.text);
        EXPECT_EQ(std::vector<std::string>(pieces.begin(), pieces.end()), c.pieces) << c.text;
        EXPECT_EQ(LevelFile::recordCount(pieces), c.pieces.size() - 1) << c.text;
        // Each piece is a view of the text where it stands.
        for (size_t i = 0; i < pieces.size(); ++i)
            EXPECT_EQ(pieces[i].data(), pieces.text().data() + pieces.offset(i)) << c.text;
        // The next piece starts after this one and its semicolon, hence the + 1. For "a;\nb;\n"
        // the offsets are 0, 0 + 1 + 1 = 2 and 2 + 2 + 1 = 5.
        size_t offset = 0;
        for (size_t i = 0; i < pieces.size(); offset += pieces[i].size() + 1, ++i)
            EXPECT_EQ(pieces.offset(i), offset) << c.text;
    }
}

TEST(LevelFileWriter, CompactFormWithTheFileKeyOrder) {
    // CompactRecord::read takes this spelling without the full reader. A space or another key
    // order here would still be valid JSON but would leave the quick path.
    EXPECT_EQ(record(7),
              "{\"levelNumber\":7,\"getStarTime\":12.5,\"listClockData\":["
              "{\"isShootingClock\":true,\"clockType\":3,\"arrowRoratingDirection\":1,"
              "\"arrowRotatingSpeed\":120,\"position\":{\"x\":-1.25,\"y\":0.1},"
              "\"scale\":{\"x\":0.6,\"y\":0.6}},"
              "{\"isShootingClock\":false,\"clockType\":0,\"arrowRoratingDirection\":0,"
              "\"arrowRotatingSpeed\":77.7,\"position\":{\"x\":2,\"y\":-3.5},"
              "\"scale\":{\"x\":0.45,\"y\":0.45}}]}");

    LevelData empty;
    empty.levelNumber = 3;
    EXPECT_EQ(LevelFile::writeRecord(empty),
              "{\"levelNumber\":3,\"getStarTime\":0,\"listClockData\":[]}");
}

TEST(LevelFileWriter, FloatsInTheirShortestExactForm) {
    struct Case {
        float value;
        const char* text;
    };
    // 16777217 is 2^24 + 1, which a 32-bit float cannot hold; the literal is already 16777216
    // before it is formatted. The row 1e-45 is the smallest positive float, about 1.4e-45, in the
    // fewest digits that still read back to it.
    const Case cases[] = {
        {0.1f, "0.1"},
        {1.0f, "1"},
        {-0.0f, "-0.0"},  // "-0" would read back as +0
        {1e20f, "1e+20"},
        {16777217.0f, "16777216"},
        {3.4028235e38f, "3.4028235e+38"},
        {1e-45f, "1e-45"},
        {123.456f, "123.456"},
    };
    for (const Case& c : cases) EXPECT_EQ(LevelFile::formatFloat(c.value), c.text) << c.text;
}

TEST(LevelFileWriter, EveryFiniteFloatReadsBackBitForBit) {
    // The fixed seed gives the same bit patterns on each run, so a failure can be repeated.
    engine::Random random(20240310);
    int checked = 0;
    while (checked < 20000) {
        // Negative zero and the largest floats first (the shortest text of the largest float
        // is above it), then random bit patterns.
        const uint32_t first[] = {0x80000000u, 0x7f7fffffu, 0xff7fffffu};
        // The index moves on only when a value has been checked. An infinity or NaN in the first
        // three would be skipped without counting and the loop would never end, so they must stay
        // finite.
        uint32_t bits = checked < 3 ? first[checked] : random.nextU32();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        // Patterns with all exponent bits set, about 1 in 256, are infinities or NaNs, which the
        // writer refuses.
        if (!std::isfinite(value)) continue;
        // A position takes any finite float (the values a record bounds take fewer).
        LevelData level;
        ClockData clock;
        // Each pattern is tried with both signs, so the first one, negative zero, also covers
        // positive zero in y.
        clock.position = {value, -value};
        clock.scale = {0.5f, 0.5f};
        level.listClockData.push_back(clock);
        LevelData back = LevelFile::readRecord(LevelFile::writeRecord(level));
        // The comparison is by bits because == holds between 0 and -0 and would miss a lost sign.
        // The asserts stop at the first mismatch instead of reporting thousands.
        const float negated = -value;
        uint32_t xBits, yBits, negatedBits;
        std::memcpy(&xBits, &back.listClockData[0].position.x, sizeof xBits);
        std::memcpy(&yBits, &back.listClockData[0].position.y, sizeof yBits);
        std::memcpy(&negatedBits, &negated, sizeof negatedBits);
        ASSERT_EQ(xBits, bits) << LevelFile::formatFloat(value);
        ASSERT_EQ(yBits, negatedBits) << LevelFile::formatFloat(value);
        ++checked;
    }
}

TEST(LevelFileWriter, RefusesWhatJsonCannotHoldOrTheReaderWouldReject) {
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    for (float value : bad) {
        LevelData level = sampleLevel(1);
        // The bad value sits in the last field of the second clock's position, so a writer that
        // checked just the first clock would fail here.
        level.listClockData[1].position.y = value;
        EXPECT_THROW(LevelFile::writeRecord(level), std::invalid_argument);
    }
    LevelData level = sampleLevel(1);
    // One past the last type, as the reader takes 0 to 5.
    level.listClockData[0].clockType = static_cast<ClockType>(6);
    EXPECT_THROW(LevelFile::writeRecord(level), std::invalid_argument);
    // The level is built anew so that the direction is its one fault. With the bad clock type
    // still in place, the next check would pass whatever the writer did with the direction.
    level = sampleLevel(1);
    level.listClockData[0].arrowRoratingDirection = static_cast<ArrowRotatingDirection>(-1);
    EXPECT_THROW(LevelFile::writeRecord(level), std::invalid_argument);
}

TEST(LevelFileReader, ReadsWhatTheWriterWrites) {
    EXPECT_EQ(LevelFile::readRecord(record(9)), sampleLevel(9));
    // The ordered reader sees the keys in the order they were written.
    auto json = nlohmann::ordered_json::parse(record(9));
    // A plain nlohmann::json sorts its keys by name and would put getStarTime before levelNumber,
    // so this check needs ordered_json.
    std::vector<std::string> keys;
    for (auto it = json.begin(); it != json.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"levelNumber", "getStarTime", "listClockData"}));
    keys.clear();
    for (auto it = json["listClockData"][0].begin(); it != json["listClockData"][0].end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys,
              (std::vector<std::string>{"isShootingClock", "clockType", "arrowRoratingDirection",
                                        "arrowRotatingSpeed", "position", "scale"}));
}

TEST(LevelFileReader, AcceptsOtherSpellingsOfTheSameRecord) {
    const LevelData expected = sampleLevel(9);
    // The second piece spells the same numbers differently: 1.2e2 is 120, 9.0 counts as the
    // integer 9, and the "-" and "35E-1" of adjacent literals join into -35E-1, which is -3.5.
    const std::vector<std::string> pieces = {
        "\r\n" + record(9) + "  \t",
        // Keys in another order, spaces and line breaks inside, unknown keys.
        "{ \"listClockData\" : [ "
        "{\"scale\":{\"y\":0.6,\"x\":0.6},\"position\":{\"x\":-1.25,\"y\":0.1},"
        "\"arrowRotatingSpeed\":1.2e2,\"arrowRoratingDirection\":1,\"clockType\":3,"
        "\"isShootingClock\":true,\"colour\":\"red\"},\n{\"isShootingClock\":false,\"clockType\":0,"
        "\"arrowRoratingDirection\":0,\"arrowRotatingSpeed\":77.7,\"position\":{\"x\":2.0,\"y\":-"
        "35E-1},"
        "\"scale\":{\"x\":0.45,\"y\":0.45}}],\n \"getStarTime\" : 12.5, \"levelNumber\" : 9.0 }",
    };
    for (const std::string& piece : pieces)
        EXPECT_EQ(LevelFile::readRecord(piece), expected) << piece;
}

TEST(LevelFileReader, NamesTheRecordTheByteAndTheReason) {
    const std::string good = record(1);
    // The text to replace must occur in the record: when find gives npos, replace throws
    // std::out_of_range. The first match is the one changed, so a key that both clocks have is
    // changed in clock 0 unless its value singles out clock 1.
    auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    struct Case {
        std::string piece;
        std::string message;  // what the error must say
    };
    // Syntax errors point at the byte where parsing stopped: {"levelNumber":1 is 16 bytes long and
    // fails at 16, its end. A missing key in " {}" points at the opening brace, byte 1. In the row
    // that turns listClockData into an object, the added "}" keeps the JSON valid, so the type
    // check is reached. Of the 40 brackets, the one at byte 16 is the seventeenth, the first
    // beyond the limit.
    const std::vector<Case> cases = {
        {"", "record 1 at byte 0: "},
        {"  \n", "record 1 at byte 3: "},
        {"{\"levelNumber\":1", "record 1 at byte 16: "},
        {"{\"levelNumber\":tru}",
         "record 1 at byte 18: syntax error while parsing value - invalid literal"},
        {"[1,2]", "record 1 at byte 0: expected a JSON object, got array"},
        {" {}", "record 1 at byte 1: key \"levelNumber\": missing"},
        {replaced("\"levelNumber\":1", "\"levelNumber\":\"1\""),
         "key \"levelNumber\": expected an integer, got string"},
        {replaced("\"levelNumber\":1", "\"levelNumber\":1.5"),
         "key \"levelNumber\": expected an integer"},
        {replaced("\"levelNumber\":1", "\"levelNumber\":3000000000"),
         "key \"levelNumber\": 3000000000 is out of range"},
        {replaced("\"getStarTime\":12.5,", ""), "key \"getStarTime\": missing"},
        {replaced("\"listClockData\":[", "\"listClockData\":{\"a\":[") + "}",
         "key \"listClockData\": expected an array, got object"},
        {replaced("\"clockType\":3", "\"clockType\":6"),
         "key \"listClockData[0].clockType\": 6 is out of range (0 to 5)"},
        {replaced("\"arrowRoratingDirection\":1", "\"arrowRoratingDirection\":2"),
         "key \"listClockData[0].arrowRoratingDirection\": 2 is out of range (0 to 1)"},
        {replaced("\"isShootingClock\":true", "\"isShootingClock\":1"),
         "key \"listClockData[0].isShootingClock\": expected true or false, got a number"},
        {replaced("\"arrowRotatingSpeed\":120", "\"arrowRotatingSpeed\":1e39"),
         "key \"listClockData[0].arrowRotatingSpeed\": 1e+39 is out of the range of a 32-bit "
         "float"},
        {replaced("{\"x\":2,\"y\":-3.5}", "{\"x\":2}"),
         "key \"listClockData[1].position.y\": missing"},
        {replaced("\"scale\":{\"x\":0.6,\"y\":0.6}", "\"scale\":[0.6,0.6]"),
         "key \"listClockData[0].scale\": expected an object, got array"},
        {replaced("\"levelNumber\":1,", "\"levelNumber\":1,\"levelNumber\":2,"),
         "duplicate key \"levelNumber\""},
        {std::string(40, '[') + std::string(40, ']'),
         "record 1 at byte 16: nested deeper than 16 levels"},
    };
    for (const Case& c : cases) {
        std::string message = readError(c.piece);
        EXPECT_NE(message.find(c.message), std::string::npos) << c.piece << "\n -> " << message;
        // Many rows give just the part about the key, so the record and byte prefix is checked
        // here for all of them.
        EXPECT_EQ(message.rfind("record 1 at byte ", 0), 0u) << message;
    }
    // Offsets count from the piece's place in the file.
    EXPECT_EQ(readError(" {\"levelNumber\":x", 4, 100).rfind("record 4 at byte 116: ", 0), 0u);
    // The brace is at index 1 of the piece, so 100 + 1. In the line above, x is at index 16, which
    // gives 116.
    EXPECT_EQ(readError(" {}", 4, 100), "record 4 at byte 101: key \"levelNumber\": missing");
}

TEST(LevelFileReader, BracketsInsideStringsAreNotNesting) {
    std::string piece = record(2);
    // The escaped quote does not end the string. A depth count that took it for the end would go
    // on to count the braces behind it and refuse the record.
    piece.insert(1, "\"note\":\"" + std::string(100, '[') + "\\\"{{{{{{{{{{{{{{{{{{{{\",");
    EXPECT_EQ(LevelFile::readRecord(piece), sampleLevel(2));
}

TEST(LevelFileReader, RejectsVeryDeepInputWithoutRecursion) {
    for (const char* open : {"[", "{\"a\":"}) {
        std::string piece;
        // The brackets are never closed, so the depth error has to come before the end of the text
        // is reached, or the message would be about a syntax error instead.
        for (int i = 0; i < 100000; ++i) piece += open;
        std::string message = readError(piece);
        EXPECT_NE(message.find("nested deeper than 16 levels"), std::string::npos) << message;
    }
}

TEST(LevelFileLookup, FirstRecordWithTheNumberWinsInAnyOrder) {
    LevelData firstTwo = sampleLevel(2, 30.0f);
    const std::string text = record(3) + ";\n" + LevelFile::writeRecord(firstTwo) + ";\n" +
                             record(1) + ";\n" + record(2) + ";\n";
    const LevelPieces pieces = LevelFile::split(text);
    struct Case {
        int number;
        std::optional<size_t> index;
    };
    // Each case is a level number and the index of its record: the file order is 3, 2, 1, 2, so
    // level 1 is at index 2 and level 2 at index 1, not 3.
    for (Case c :
         {Case{1, 2}, Case{2, 1}, Case{3, 0}, Case{4, std::nullopt}, Case{0, std::nullopt}}) {
        auto match = LevelFile::find(c.number, pieces);
        ASSERT_EQ(match.has_value(), c.index.has_value()) << c.number;
        if (!match) continue;
        EXPECT_EQ(match->index, *c.index);
        EXPECT_EQ(match->level.levelNumber, c.number);
    }
    // The star time tells the two records of level 2 apart: 30 in the first, 12.5 in the second.
    EXPECT_EQ(LevelFile::find(2, pieces)->level.getStarTime, 30.0f);
}

TEST(LevelFileLookup, LineBreaksOfEitherHostReadAlike) {
    std::string lf, crlf;
    for (int n = 1; n <= 5; ++n) {
        lf += record(n) + ";\n";
        crlf += record(n) + ";\r\n";
    }
    // Level 6 is in neither text, so its lookup goes past every record and must end with no match,
    // not an error, whatever line break is left over.
    for (int n = 1; n <= 6; ++n) {
        auto a = LevelFile::find(n, LevelFile::split(lf));
        auto b = LevelFile::find(n, LevelFile::split(crlf));
        ASSERT_EQ(a.has_value(), n <= 5);
        ASSERT_EQ(b.has_value(), n <= 5);
        if (a) {
            EXPECT_EQ(a->level, b->level);
        }
    }
}

TEST(LevelFileLookup, TheLastRecordWithoutSemicolonAndAnEmptyTextHoldNothing) {
    EXPECT_FALSE(LevelFile::find(2, LevelFile::split(record(1) + ";\n" + record(2))));
    EXPECT_TRUE(LevelFile::find(1, LevelFile::split(record(1) + ";\n" + record(2))));
    EXPECT_FALSE(LevelFile::find(1, LevelFile::split("")));
    EXPECT_FALSE(LevelFile::find(1, LevelFile::split("\n")));
}

TEST(LevelFileLookup, ABrokenRecordIsReportedToTheLookupsThatReachIt) {
    // Record 2 is not JSON at all; record 4 has a sound head for level 4 and a broken tail.
    const std::string broken2 = "{\"levelNumber\"=2}";
    std::string broken4 = record(4);
    // The cut falls inside the last clock's scale, just after a quote that opens a key, so the
    // head stays whole and parsing fails at the very end of the piece.
    broken4.resize(broken4.size() - 20);
    const std::string text = record(1) + ";\n" + broken2 + ";\n" + record(3) + ";\n" + broken4 +
                             ";\n" + record(5) + ";\n";
    const LevelPieces pieces = LevelFile::split(text);
    const size_t start2 = record(1).size() + 1;

    EXPECT_EQ(LevelFile::find(1, pieces)->level, sampleLevel(1));
    // Level 1 stands before the broken record and is found without reaching it. Levels 3 and 5
    // come after it and 99 is absent, so each of these lookups has to read record 2 first.
    for (int number : {2, 3, 5, 99}) {
        try {
            LevelFile::find(number, pieces);
            ADD_FAILURE() << "level " << number << " read past the broken record 2";
        } catch (const LevelFileError& e) {
            EXPECT_EQ(e.recordNumber(), 2u);
            EXPECT_EQ(e.byteOffset(), start2 + 1 + 14);  // the '=' after the line break
        }
    }

    // Without record 2, a skimming lookup that does not want level 4 passes over its compact
    // head; a full lookup (the authoring commands') and the lookup of level 4 read it and report
    // where it ends.
    const LevelPieces rest =
        LevelFile::split(record(3) + ";\n" + broken4 + ";\n" + record(5) + ";\n");
    EXPECT_EQ(LevelFile::find(5, rest, true)->level, sampleLevel(5));
    EXPECT_THROW(LevelFile::find(5, rest), LevelFileError);
    try {
        LevelFile::find(4, rest, true);
        ADD_FAILURE() << "the broken record 4 was read";
    } catch (const LevelFileError& e) {
        // Records are numbered by their place in this text, from 1, so the broken level 4 is
        // record 2 here. The offset adds record 3, its semicolon, the line break and the whole cut
        // piece.
        EXPECT_EQ(e.recordNumber(), 2u);
        EXPECT_EQ(e.byteOffset(), record(3).size() + 1 + 1 + broken4.size());
    }
}

TEST(LevelFileLookup, HeadsNotInTheCompactFormAreReadInFull) {
    const std::vector<std::string> heads = {
        "{ \"levelNumber\":4,",          "{\"levelNumber\" :4,", "{\"levelNumber\":04,",
        "{\"levelNumber\":-0,",          "{\"getStarTime\":1,",  "{\"levelNumber\":4.0,",
        "{\"levelNumber\":99999999999,",
    };
    for (const std::string& head : heads) {
        std::string piece = record(4);
        // Just the head is swapped and the rest of record 4 stays. With {"getStarTime":1, the
        // record therefore has that key twice and no levelNumber.
        piece.replace(0, std::strlen("{\"levelNumber\":4,"), head);
        // A head that names another level in the compact form would be passed over; these are
        // read, so a lookup of level 7 either fails on them or reads them and goes on.
        const LevelPieces pieces = {piece, record(7), ""};
        try {
            auto match = LevelFile::find(7, pieces, true);
            ASSERT_TRUE(match) << head;
            EXPECT_EQ(match->index, 1u);
            // Either outcome is accepted, but the lookup must agree with readRecord: if it went on
            // to level 7 the odd record must be readable, and if it threw, readRecord must throw
            // as well.
            EXPECT_NO_THROW(LevelFile::readRecord(piece)) << head;
        } catch (const LevelFileError& e) {
            EXPECT_EQ(e.recordNumber(), 1u) << head;
            EXPECT_THROW(LevelFile::readRecord(piece), LevelFileError) << head;
        }
    }
}
