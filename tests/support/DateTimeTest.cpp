#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>

#include "engine/core/WallClock.h"
#include "support/DateTime.h"
#include "tests/testkit/TimeTestSupport.h"

using Brenvik::DateTime;
using Brenvik::DateTimeError;
using Brenvik::DateTimeKind;

namespace {

constexpr int64_t kHour = 3600 * DateTime::kTicksPerSecond;
// 2000-01-01 00:00:00: 730119 days of 864e9 ticks after 0001-01-01.
constexpr int64_t k2000 = 630'822'816'000'000'000;

DateTime at(int64_t ticks, DateTimeKind kind) { return DateTime(ticks, kind); }

}  // namespace

TEST(DateTimeCalendar, CivilDatesAndTheirTicks) {
    EXPECT_EQ(DateTime::fromCivil(1, 1, 1).ticks(), 0);
    EXPECT_EQ(DateTime::fromCivil(1970, 1, 1).ticks(), DateTime::kUnixEpochTicks);
    EXPECT_EQ(DateTime::fromCivil(2000, 1, 1).ticks(), k2000);
    EXPECT_EQ(DateTime::fromCivil(2000, 3, 1).ticks(),
              k2000 + 60 * DateTime::kTicksPerDay);  // leap
    EXPECT_EQ(DateTime::fromCivil(9999, 12, 31, 23, 59, 59).ticks(),
              DateTime::kMaxTicks - 9'999'999);
    EXPECT_EQ(DateTime::fromCivil(2024, 3, 10, 12, 30, 5, DateTimeKind::Local).toString(),
              "2024-03-10 12:30:05.0000000 local");
    for (auto bad : {std::array<int, 6>{1900, 2, 29, 0, 0, 0},
                     {2023, 13, 1, 0, 0, 0},
                     {0, 12, 31, 0, 0, 0},
                     {10000, 1, 1, 0, 0, 0},
                     {2024, 4, 31, 0, 0, 0},
                     {2024, 1, 1, 24, 0, 0},
                     {2024, 1, 1, 0, 60, 0}}) {
        EXPECT_THROW(DateTime::fromCivil(bad[0], bad[1], bad[2], bad[3], bad[4], bad[5]),
                     DateTimeError)
            << bad[0] << "-" << bad[1] << "-" << bad[2];
    }
    EXPECT_THROW(DateTime(-1), DateTimeError);
    EXPECT_THROW(DateTime(DateTime::kMaxTicks + 1), DateTimeError);
}

TEST(DateTimeArithmetic, SpansMoveTheTicksWithinTheRange) {
    DateTime t = DateTime::fromCivil(2024, 3, 10, 22, 0, 0, DateTimeKind::Local);
    EXPECT_EQ(t + std::chrono::hours(6),
              DateTime::fromCivil(2024, 3, 11, 4, 0, 0, DateTimeKind::Local));
    EXPECT_EQ(t - std::chrono::minutes(90),
              DateTime::fromCivil(2024, 3, 10, 20, 30, 0, DateTimeKind::Local));
    EXPECT_EQ((t + std::chrono::seconds(1)) - t, DateTime::Span(DateTime::kTicksPerSecond));
    EXPECT_EQ(DateTime(0) - DateTime(DateTime::kMaxTicks), DateTime::Span(-DateTime::kMaxTicks));
    EXPECT_THROW(DateTime(DateTime::kMaxTicks) + DateTime::Span(1), DateTimeError);
    EXPECT_THROW(DateTime(0) - DateTime::Span(1), DateTimeError);
    EXPECT_THROW(DateTime(5) + DateTime::Span(std::numeric_limits<int64_t>::max()), DateTimeError);
    EXPECT_THROW(DateTime(5) - DateTime::Span(std::numeric_limits<int64_t>::min()), DateTimeError);
}

// Codes worked out from the definition: bits 0..61 ticks, 62..63 kind; a local time stores its
// UTC ticks (plus 2^62 when negative) with bit 63 set, read as a signed 64-bit number.
TEST(DateTimeText, EncodesByKindAndZoneOffset) {
    struct Case {
        DateTime time;
        int offsetHours;
        const char* text;
    };
    const std::vector<Case> cases = {
        // 630822816000000000
        {at(k2000, DateTimeKind::Unspecified), 2, "630822816000000000"},
        // k2000 + 2^62 (4611686018427387904)
        {at(k2000, DateTimeKind::Utc), 2, "5242508834427387904"},
        // (k2000 - 2 h) - 2^63 = 630822744000000000 - 9223372036854775808
        {at(k2000, DateTimeKind::Local), 2, "-8592549292854775808"},
        // k2000 - 2^63
        {at(k2000, DateTimeKind::Local), 0, "-8592549220854775808"},
        // 00:30 at +2 h is 22:30 the day before 0001-01-01 in UTC: -54e9 ticks, + 2^62, - 2^63
        {at(30 * 60 * DateTime::kTicksPerSecond, DateTimeKind::Local), 2, "-4611686072427387904"},
        {at(0, DateTimeKind::Unspecified), 0, "0"},
        {at(DateTime::kMaxTicks, DateTimeKind::Unspecified), 0, "3155378975999999999"},
    };
    for (const Case& c : cases) {
        time_test::FakeTime zone(int64_t{c.offsetHours} * 3600);
        EXPECT_EQ(c.time.toText(), c.text) << c.time.toString();
    }
}

TEST(DateTimeText, DecodesInTheZoneOfTheReadingMoment) {
    struct Case {
        const char* text;
        int offsetHours;
        std::optional<DateTime> time;  // none: the text does not decode
    };
    const std::vector<Case> cases = {
        {"630822816000000000", 5, at(k2000, DateTimeKind::Unspecified)},
        {"5242508834427387904", 5, at(k2000, DateTimeKind::Utc)},
        // Stored at +2 h; read at +2 h the same clock time, at +3 h one hour later.
        {"-8592549292854775808", 2, at(k2000, DateTimeKind::Local)},
        {"-8592549292854775808", 3, at(k2000 + kHour, DateTimeKind::Local)},
        // Kind bits 3 are local too.
        {"-3980863274427387904", 2, at(k2000, DateTimeKind::Local)},
        // A wrapped negative UTC instant comes back; at +0 the negative clock time wraps by a day.
        {"-4611686072427387904", 2, at(30 * 60 * DateTime::kTicksPerSecond, DateTimeKind::Local)},
        {"-4611686072427387904", 0,
         at(DateTime::kTicksPerDay - 3 * kHour / 2, DateTimeKind::Local)},
        {"0", 0, at(0, DateTimeKind::Unspecified)},
        // The last tick, and one past it.
        {"3155378975999999999", 0, at(DateTime::kMaxTicks, DateTimeKind::Unspecified)},
        {"3155378976000000000", 0, std::nullopt},
        {"7767064994427387904", 0, std::nullopt},  // UTC, max + 1
        {"4611686018427387903", 0, std::nullopt},  // all 62 tick bits
        {"-6067993060854775809", 0, at(DateTime::kMaxTicks, DateTimeKind::Local)},
        {"-6067993060854775809", 1, std::nullopt},  // the last UTC tick is past 9999 at +1 h
        {"-9223372036854775808", 0, at(0, DateTimeKind::Local)},
    };
    for (const Case& c : cases) {
        time_test::FakeTime zone(int64_t{c.offsetHours} * 3600);
        if (c.time) {
            EXPECT_EQ(DateTime::fromText(c.text), *c.time) << c.text << " at +" << c.offsetHours;
        } else {
            EXPECT_THROW(DateTime::fromText(c.text), DateTimeError) << c.text;
        }
    }
}

TEST(DateTimeText, TextThatIsNotADecimal64BitIntegerIsAnError) {
    for (const char* text : {"", "abc", "12a", " 12", "12 ", "+12", "1.5", "0x10", "--1",
                             "9223372036854775808", "-9223372036854775809", "١٢"}) {
        try {
            DateTime::fromText(text);
            ADD_FAILURE() << '"' << text << "\" decoded";
        } catch (const DateTimeError& e) {
            EXPECT_NE(std::string(e.what()).find("is not a date-time code"), std::string::npos);
        }
    }
}

TEST(DateTimeText, LocalTimesRoundTripUnderOneOffset) {
    for (int hours : {-11, -3, 0, 1, 5, 14}) {
        time_test::FakeTime zone(int64_t{hours} * 3600);
        for (int64_t ticks : {int64_t{0}, int64_t{1}, k2000 + 12345, DateTime::kMaxTicks}) {
            DateTime t(ticks, DateTimeKind::Local);
            std::optional<DateTime> back;
            try {
                back = DateTime::fromText(t.toText());
            } catch (const DateTimeError&) {
            }
            ASSERT_TRUE(back) << t.toString() << " at " << hours;
            EXPECT_EQ(*back, t);
        }
    }
}

TEST(DateTimeZone, TheSystemOffsetIsTheOffsetAtThatInstant) {
    const char* old = std::getenv("TZ");
    std::string saved = old ? old : "";
    // POSIX zone: standard time 2 h east of UTC, summer time 3 h east from the last Sunday of
    // March to the last Sunday of October.
    setenv("TZ", "XST-2XDT,M3.5.0/3,M10.5.0/4", 1);
    tzset();
    EXPECT_EQ(DateTime::zoneOffsetTicksAt(DateTime::fromCivil(2023, 1, 15).ticks()), 2 * kHour);
    EXPECT_EQ(DateTime::zoneOffsetTicksAt(DateTime::fromCivil(2023, 7, 15).ticks()), 3 * kHour);
    // 02:30 local on the day summer time starts (03:00 local, 01:00 UTC) is still standard time:
    // 00:30 UTC, though the offset at 02:30 UTC is already the summer one.
    const int64_t code = DateTime::fromCivil(2023, 3, 26, 2, 30, 0, DateTimeKind::Local).toBinary();
    EXPECT_EQ(code & ((int64_t{1} << 62) - 1), DateTime::fromCivil(2023, 3, 26, 0, 30).ticks());
    const engine::WallClock system;
    DateTime local = DateTime::now(system);
    DateTime utc = DateTime::utcNow(system);
    EXPECT_EQ(local.kind(), DateTimeKind::Local);
    EXPECT_NEAR(static_cast<double>((local - utc).count()),
                static_cast<double>(DateTime::zoneOffsetTicksAt(utc.ticks())),
                static_cast<double>(60 * DateTime::kTicksPerSecond));
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}
