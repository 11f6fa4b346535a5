// The quick reader of compact records against the full JSON reader: where it gives a level, it
// is the full reader's level bit for bit; any other spelling is left to the full reader.

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "levels/CompactRecord.h"
#include "levels/LevelFile.h"

namespace {

uint32_t bitsOf(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

/// Every float of the level by its bits (so 0 and -0 differ), with the other fields.
std::vector<uint32_t> bitsOf(const LevelData& level) {
    std::vector<uint32_t> out{static_cast<uint32_t>(level.levelNumber), bitsOf(level.getStarTime)};
    for (const ClockData& c : level.listClockData)
        out.insert(out.end(), {c.isShootingClock ? 1u : 0u, static_cast<uint32_t>(c.clockType),
                               static_cast<uint32_t>(c.arrowRoratingDirection),
                               bitsOf(c.arrowRotatingSpeed), bitsOf(c.position.x),
                               bitsOf(c.position.y), bitsOf(c.scale.x), bitsOf(c.scale.y)});
    return out;
}

/// The full reader's level: a space after the opening brace takes the record off the quick path.
LevelData fullRead(const std::string& record) {
    return LevelFile::readRecord("{ " + record.substr(record.find('{') + 1));
}

float randomFloat(engine::Random& random) {
    for (;;) {
        const uint32_t bits = random.nextU32();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        if (std::isfinite(f)) return f;
    }
}

/// A float of any bit pattern within a record's range for a value (LevelFile's).
float randomFloatIn(engine::Random& random, float lo, float hi) {
    for (;;) {
        const float f = randomFloat(random);
        if (f >= lo && f <= hi) return f;
    }
}

TEST(CompactRecord, ReadsWhatTheWriterWritesAsTheFullReaderDoes) {
    engine::Random random(7310);
    const float edges[] = {0.0f,
                           -0.0f,
                           std::numeric_limits<float>::denorm_min(),
                           -std::numeric_limits<float>::min(),
                           std::numeric_limits<float>::max(),
                           -std::numeric_limits<float>::max(),
                           1e20f,
                           0.1f};
    for (int n = 0; n < 400; ++n) {
        LevelData level;
        level.levelNumber = n == 0   ? std::numeric_limits<int32_t>::min()
                            : n == 1 ? std::numeric_limits<int32_t>::max()
                                     : static_cast<int32_t>(random.nextU32());
        // Positions carry every float; the values a record bounds carry floats of their range.
        level.getStarTime = n < 8 && edges[n] >= 0.0f && edges[n] <= LevelFile::kMaxStarTime
                                ? edges[n]
                                : randomFloatIn(random, 0.0f, LevelFile::kMaxStarTime);
        for (int i = 0; i < n % 4; ++i) {
            ClockData c;
            c.isShootingClock = i == 0;
            c.clockType = static_cast<ClockType>(random.nextU32() % 6);
            c.arrowRoratingDirection = static_cast<ArrowRotatingDirection>(random.nextU32() % 2);
            c.arrowRotatingSpeed = randomFloatIn(random, 0.0f, LevelFile::kMaxSpeed);
            c.position = {randomFloat(random), n < 8 ? edges[n] : randomFloat(random)};
            c.scale = {randomFloatIn(random, LevelFile::kMinScale, LevelFile::kMaxScale),
                       randomFloatIn(random, LevelFile::kMinScale, LevelFile::kMaxScale)};
            level.listClockData.push_back(c);
        }
        const std::string record = LevelFile::writeRecord(level);
        const std::optional<LevelData> quick = CompactRecord::read("\r\n" + record + " \n");
        ASSERT_TRUE(quick) << record;
        EXPECT_EQ(bitsOf(*quick), bitsOf(level)) << record;
        EXPECT_EQ(bitsOf(*quick), bitsOf(fullRead(record))) << record;
    }
}

// Hand-made compact records: those read quickly read as the full reader reads them; the rest
// (other spellings, faults) are left to it.
TEST(CompactRecord, OtherSpellingsAndFaultsAreLeftToTheFullReader) {
    const std::string head = "{\"levelNumber\":3,\"getStarTime\":";
    const std::string clock =
        "{\"isShootingClock\":true,\"clockType\":2,\"arrowRoratingDirection\":1,"
        "\"arrowRotatingSpeed\":";
    const std::string tail = ",\"position\":{\"x\":1,\"y\":2},\"scale\":{\"x\":0.5,\"y\":0.5}}]}";
    struct Case {
        std::string record;
        bool quick;
    };
    const Case cases[] = {
        {head + "8,\"listClockData\":[]}", true},
        {head + "8,\"listClockData\":[" + clock + "90" + tail, true},
        // Integer tokens are integers to the JSON reader: "-0" is 0, not -0.
        {head + "-0,\"listClockData\":[" + clock + "-0" + tail, true},
        {head + "-0.0,\"listClockData\":[" + clock + "-0e0" + tail, true},
        {head + "1E+2,\"listClockData\":[" + clock +
             "90,\"position\":{\"x\":12345678901234567890123,\"y\":2}" +
             tail.substr(tail.find(",\"scale")),
         true},
        {head + "4.9e-324,\"listClockData\":[]}", true},  // below a float: 0
        // Other spellings of valid records.
        {"{\"levelNumber\":3.0,\"getStarTime\":8,\"listClockData\":[]}", false},
        {"{\"levelNumber\":3, \"getStarTime\":8,\"listClockData\":[]}", false},
        {"{\"getStarTime\":8,\"levelNumber\":3,\"listClockData\":[]}", false},
        {"\v" + head + "8,\"listClockData\":[]}", false},
        {head + "8,\"listClockData\":[],\"colour\":1}", false},
        // Faults.
        {head + "08,\"listClockData\":[]}", false},
        {head + "+8,\"listClockData\":[]}", false},
        {head + "8.,\"listClockData\":[]}", false},
        {head + "1e39,\"listClockData\":[]}", false},
        {head + "8,\"listClockData\":[" + clock + "90" + tail.substr(0, tail.size() - 2) + ",]}",
         false},
        {head + "8,\"listClockData\":[]},", false},
        {"{\"levelNumber\":99999999999,\"getStarTime\":8,\"listClockData\":[]}", false},
        {head + "8,\"listClockData\":[" + clock.substr(0, clock.find("2,")) + "6," +
             clock.substr(clock.find("2,") + 2) + "90" + tail,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        const std::optional<LevelData> quick = CompactRecord::read(c.record);
        EXPECT_EQ(quick.has_value(), c.quick);
        if (!quick) continue;
        EXPECT_EQ(bitsOf(*quick), bitsOf(fullRead(c.record)));
    }
}

}  // namespace
