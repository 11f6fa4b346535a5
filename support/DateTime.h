#pragma once
// A calendar date-time in ticks of 100 ns, with its kind, and its stored text form.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "support/DateTimeError.h"

namespace engine {
class WallClock;
}

namespace Brenvik {

/// What a date-time's ticks mean: a wall clock of no stated zone, UTC, or the local zone.
enum class DateTimeKind : int32_t { Unspecified = 0, Utc = 1, Local = 2 };

/// A count of 100 ns ticks since 0001-01-01 00:00:00 (proleptic Gregorian) plus a kind, always
/// within 0001-01-01 to the last tick of 9999-12-31: operations that would leave the range throw
/// DateTimeError.
///
/// Stored text form: the decimal text of a signed 64-bit code. Bits 0..61 hold the ticks, bits
/// 62..63 the kind (0 unspecified, 1 UTC, 2 or 3 local). A local time is stored as its UTC
/// instant (ticks minus the zone offset at that time, plus 2^62 when negative) with bit 63 set,
/// so its text is negative; it reads back in the zone offset of the reading moment.
///
/// The current instant comes from the run's clock (engine::WallClock); the zone offset from the
/// system unless a test sets a provider.
class DateTime {
  public:
    /// A length of time in ticks; std::chrono durations convert to it.
    using Span = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
    /// Seconds east of UTC in force at a UTC instant given in ticks.
    using OffsetProvider = std::function<int64_t(int64_t utcTicks)>;

    static constexpr int64_t kTicksPerSecond = 10'000'000;
    static constexpr int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
    /// The last tick of 9999-12-31.
    static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;
    /// Ticks of 1970-01-01 00:00:00.
    static constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;

    /// 0001-01-01 00:00:00, unspecified.
    DateTime() = default;
    /// Throws DateTimeError when `ticks` is outside 0..kMaxTicks.
    explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
    /// A calendar date and time of day; throws DateTimeError for a date that does not exist.
    static DateTime fromCivil(int year, int month, int day, int hour = 0, int minute = 0,
                              int second = 0, DateTimeKind kind = DateTimeKind::Unspecified);
    /// The current local time by the clock.
    static DateTime now(const engine::WallClock& clock);
    /// The current time in UTC by the clock.
    static DateTime utcNow(const engine::WallClock& clock);

    int64_t ticks() const { return ticks_; }
    DateTimeKind kind() const { return kind_; }

    /// Same kind, ticks moved by `span`; throws DateTimeError outside the range.
    DateTime operator+(Span span) const;
    DateTime operator-(Span span) const;
    /// Difference of the ticks (kinds are not converted).
    Span operator-(const DateTime& other) const { return Span(ticks_ - other.ticks_); }
    /// Same ticks and same kind.
    bool operator==(const DateTime&) const = default;

    /// The 64-bit code of the stored form.
    int64_t toBinary() const;
    /// The date-time of a code; throws DateTimeError when it decodes outside the range.
    static DateTime fromBinary(int64_t code);
    /// The stored text form: the code in decimal.
    std::string toText() const;
    /// Reads the stored text form; throws DateTimeError for text that is not a decimal
    /// 64-bit integer (no spaces, no '+') or a code out of range.
    static DateTime fromText(const std::string& text);
    /// "2024-03-10 12:00:00.0000000 local", for logs and test messages.
    std::string toString() const;

    /// The zone offset in ticks at a UTC instant; an instant outside the range takes the offset
    /// at the nearer end.
    static int64_t zoneOffsetTicksAt(int64_t utcTicks);
    /// Replaces the zone offset source (tests); an empty function restores the system's.
    static void setOffsetProvider(OffsetProvider provider);

  private:
    int64_t ticks_ = 0;
    DateTimeKind kind_ = DateTimeKind::Unspecified;
};

}  // namespace Brenvik
