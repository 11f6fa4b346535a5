/*
 * Does calendar arithmetic and the stored code on a single tick count. Civil dates pass through a
 * day count from 1970, shifted by kEpochDays to start at year 1, and the constructor checks the
 * range of every result built from ticks. Local times take their offset from zoneOffsetTicksAt,
 * which asks the process-wide provider or else the system; toBinary subtracts that offset and
 * fromBinary adds one back.
 */
#include "support/DateTime.h"

#include <charconv>
#include <cstdio>
#include <ctime>
#include <limits>

#include "engine/core/WallClock.h"

namespace Brenvik {

namespace {

constexpr uint64_t kTicksMask = (uint64_t{1} << 62) - 1;
constexpr uint64_t kLocalBit = uint64_t{1} << 63;
constexpr int64_t kTwoTo62 = int64_t{1} << 62;
/// Days from 0001-01-01 to 1970-01-01.
constexpr int64_t kEpochDays = 719'162;

DateTime::OffsetProvider& offsetProvider() {
    static DateTime::OffsetProvider provider;
    return provider;
}

// Rounds toward negative infinity where plain division rounds toward zero: -1 by 10 gives -1, not
// 0. Instants before 1970 need this to land in the right second.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

int64_t systemOffsetSeconds(int64_t utcTicks) {
    std::time_t t = static_cast<std::time_t>(
        floorDiv(utcTicks - DateTime::kUnixEpochTicks, DateTime::kTicksPerSecond));
    std::tm local{};
    if (!localtime_r(&t, &local)) return 0;
    return local.tm_gmtoff;
}

// Civil-calendar conversions on days since 1970-01-01 (proleptic Gregorian).
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
    // Years are counted from March, so January and February belong to the year before and the leap
    // day falls last. For 1970-01-01 this gives year 1969, era 4, day 135080 of the era, and a
    // result of 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(int64_t z, int64_t& y, int64_t& m, int64_t& d) {
    // The inverse of daysFromCivil, with the same March-based years and 400-year eras of 146097
    // days. Day 0 gives era 4, year 369 of it and day 306, which is January 1; the last line adds
    // the year back for January and February.
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = yoe + era * 400 + (m <= 2);
}

bool isLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeap(year) ? 29 : days[month - 1];
}

void checkTicks(int64_t ticks, const std::string& what) {
    if (ticks < 0 || ticks > DateTime::kMaxTicks)
        throw DateTimeError(what + ": outside 0001-01-01 to 9999-12-31");
}

/// The offset of the zone for a local wall-clock time: the offset at the UTC instant it names.
int64_t offsetForLocal(int64_t localTicks) {
    // The first lookup treats the local time as if it were UTC, and the second corrects it near a
    // zone change. If the offset goes from +1 h to +2 h at 01:00 UTC, local 01:30 first guesses +2
    // h, then looks at 23:30 UTC and gets the right +1 h.
    int64_t guess = DateTime::zoneOffsetTicksAt(localTicks);
    return DateTime::zoneOffsetTicksAt(localTicks - guess);
}

}  // namespace

DateTime::DateTime(int64_t ticks, DateTimeKind kind) : ticks_(ticks), kind_(kind) {
    checkTicks(ticks, "date-time of " + std::to_string(ticks) + " ticks");
}

DateTime DateTime::fromCivil(int year, int month, int day, int hour, int minute, int second,
                             DateTimeKind kind) {
    // The month is tested before daysInMonth uses it as a table index, so this order must stay.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > daysInMonth(year, month) || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59) {
        char text[64];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour,
                      minute, second);
        throw DateTimeError(std::string("no such date-time: ") + text);
    }
    int64_t days = daysFromCivil(year, month, day) + kEpochDays;
    int64_t seconds = int64_t{hour} * 3600 + minute * 60 + second;
    return DateTime(days * kTicksPerDay + seconds * kTicksPerSecond, kind);
}

DateTime DateTime::utcNow(const engine::WallClock& clock) {
    // One microsecond is 10 ticks.
    return DateTime(clock.unixMicroseconds() * 10 + kUnixEpochTicks, DateTimeKind::Utc);
}

DateTime DateTime::now(const engine::WallClock& clock) {
    int64_t utc = utcNow(clock).ticks();
    return DateTime(utc + zoneOffsetTicksAt(utc), DateTimeKind::Local);
}

DateTime DateTime::operator+(Span span) const {
    const int64_t s = span.count();
    // Compared by subtraction because ticks_ + s could overflow before the test; with ticks_ in
    // range neither side can.
    if (s > kMaxTicks - ticks_ || s < -ticks_)
        throw DateTimeError(toString() + " moved by " + std::to_string(s) +
                            " ticks: outside 0001-01-01 to 9999-12-31");
    return DateTime(ticks_ + s, kind_);
}

DateTime DateTime::operator-(Span span) const {
    // The smallest 64-bit value has no positive counterpart, so it cannot be negated for
    // operator+.
    if (span.count() == std::numeric_limits<int64_t>::min())
        throw DateTimeError(toString() + ": span out of range");
    return *this + Span(-span.count());
}

int64_t DateTime::toBinary() const {
    if (kind_ != DateTimeKind::Local)
        return static_cast<int64_t>(static_cast<uint64_t>(ticks_) |
                                    (static_cast<uint64_t>(kind_) << 62));
    // Stored as the UTC instant, so that it reads back right in another zone.
    int64_t utc = ticks_ - offsetForLocal(ticks_);
    // Local 00:30 on the first day at +1 h is 30 minutes before tick 0; adding 2^62 makes it fit
    // the 62 tick bits.
    if (utc < 0) utc += kTwoTo62;
    return static_cast<int64_t>(static_cast<uint64_t>(utc) | kLocalBit);
}

DateTime DateTime::fromBinary(int64_t code) {
    const uint64_t bits = static_cast<uint64_t>(code);
    const std::string what = "date-time code " + std::to_string(code);
    if ((bits & kLocalBit) == 0) {
        int64_t ticks = static_cast<int64_t>(bits & kTicksMask);
        checkTicks(ticks, what);
        return DateTime(ticks, (bits >> 62) & 1 ? DateTimeKind::Utc : DateTimeKind::Unspecified);
    }
    int64_t utc = static_cast<int64_t>(bits & kTicksMask);
    // A UTC instant before 0001-01-01 (a local time just after it, east of UTC) was wrapped.
    if (utc > kTwoTo62 - kTicksPerDay) utc -= kTwoTo62;
    int64_t local = utc + zoneOffsetTicksAt(utc);
    // A wrapped instant read back in a zone further west can fall before the first day; it is
    // moved to the same time of day on that day.
    if (local < 0) local += kTicksPerDay;
    checkTicks(local, what);
    return DateTime(local, DateTimeKind::Local);
}

std::string DateTime::toText() const { return std::to_string(toBinary()); }

DateTime DateTime::fromText(const std::string& text) {
    int64_t code = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, code);
    // The whole text must be consumed, so trailing characters are refused as well as overflow.
    if (text.empty() || ec != std::errc() || ptr != end) {
        std::string shown = text.size() > 40 ? text.substr(0, 40) + "..." : text;
        throw DateTimeError("\"" + shown + "\" is not a date-time code (a decimal 64-bit integer)");
    }
    return fromBinary(code);
}

std::string DateTime::toString() const {
    int64_t y, m, d;
    civilFromDays(ticks_ / kTicksPerDay - kEpochDays, y, m, d);
    int64_t inDay = ticks_ % kTicksPerDay;
    int64_t seconds = inDay / kTicksPerSecond;
    static const char* const kinds[] = {"unspecified", "UTC", "local"};
    char text[80];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld %02lld:%02lld:%02lld.%07lld %s",
                  static_cast<long long>(y), static_cast<long long>(m), static_cast<long long>(d),
                  static_cast<long long>(seconds / 3600), static_cast<long long>(seconds / 60 % 60),
                  static_cast<long long>(seconds % 60),
                  static_cast<long long>(inDay % kTicksPerSecond), kinds[static_cast<int>(kind_)]);
    return text;
}

int64_t DateTime::zoneOffsetTicksAt(int64_t utcTicks) {
    // Clamping lets callers pass instants slightly outside the range, as offsetForLocal and
    // fromBinary do near its ends.
    if (utcTicks < 0) utcTicks = 0;
    if (utcTicks > kMaxTicks) utcTicks = kMaxTicks;
    const OffsetProvider& provider = offsetProvider();
    int64_t seconds = provider ? provider(utcTicks) : systemOffsetSeconds(utcTicks);
    // Zones differ from UTC by less than a day; anything else is a broken provider.
    if (seconds <= -86'400 || seconds >= 86'400) seconds = 0;
    return seconds * kTicksPerSecond;
}

void DateTime::setOffsetProvider(OffsetProvider provider) {
    offsetProvider() = std::move(provider);
}

}  // namespace Brenvik
