#include "levels/CompactRecord.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

#include "levels/LevelFile.h"

namespace {

// Numbers of the fields are read as the JSON reader reads them: an integer token as an
// integer, any number token as the nearest double, then narrowed to a float. Old libc++ has no
// floating-point from_chars: there every record takes the full reader.
// (A preprocessor test: outside a template, both branches of `if constexpr` must compile.)
#if defined(_LIBCPP_VERSION)
#define TICKSHOT_READS_DOUBLES 0
#else
#define TICKSHOT_READS_DOUBLES 1
#endif

/// A cursor over the record's bytes; every step is false when the text is not in the form.
class Cursor {
  public:
    explicit Cursor(std::string_view text) : text_(text) {}

    bool literal(std::string_view expected) {
        if (text_.substr(at_, expected.size()) != expected) return false;
        at_ += expected.size();
        return true;
    }
    bool peek(char ch) const { return at_ < text_.size() && text_[at_] == ch; }
    bool atEnd() const { return at_ == text_.size(); }

    /// -?(0|[1-9][0-9]*) in [lo, hi].
    bool integer(int64_t lo, int64_t hi, int32_t& out) {
        const size_t start = at_;
        if (peek('-')) ++at_;
        if (!digits(/*leadingZeroAllowed=*/false)) return false;
        if (at_ - start > 11) return false;  // beyond any int32
        int64_t value = 0;
        const auto [end, ec] = std::from_chars(text_.data() + start, text_.data() + at_, value);
        if (ec != std::errc() || end != text_.data() + at_ || value < lo || value > hi)
            return false;
        out = static_cast<int32_t>(value);
        return true;
    }

    /// A JSON number token, -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?, that rounds to a
    /// float.
    bool number(float& out) {
        const size_t start = at_;
        if (peek('-')) ++at_;
        if (!digits(false)) return false;
        const bool integral = !peek('.') && !peek('e') && !peek('E');
        if (peek('.')) {
            ++at_;
            if (!digits(true)) return false;
        }
        if (peek('e') || peek('E')) {
            ++at_;
            if (peek('+') || peek('-')) ++at_;
            if (!digits(true)) return false;
        }
#if TICKSHOT_READS_DOUBLES
        double value = 0.0;
        const auto [end, ec] = std::from_chars(text_.data() + start, text_.data() + at_, value);
        if (ec != std::errc() || end != text_.data() + at_ || !LevelFile::roundsToFloat(value))
            return false;
        // An integer token is an integer to the JSON reader: "-0" is the integer 0.
        if (integral && value == 0.0) value = 0.0;
        out = static_cast<float>(value);
        return true;
#else
        (void)start;
        (void)integral;
        (void)out;
        return false;
#endif
    }

  private:
    bool digits(bool leadingZeroAllowed) {
        const size_t start = at_;
        while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
        if (at_ == start) return false;
        return leadingZeroAllowed || text_[start] != '0' || at_ - start == 1;
    }

    std::string_view text_;
    size_t at_ = 0;
};

std::string_view trimJsonWhitespace(std::string_view text) {
    constexpr std::string_view kJsonWhitespace = " \t\n\r";
    const size_t first = text.find_first_not_of(kJsonWhitespace);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kJsonWhitespace) - first + 1);
}

bool vector(Cursor& in, engine::Vec2& out) {
    return in.literal("{\"x\":") && in.number(out.x) && in.literal(",\"y\":") && in.number(out.y) &&
           in.literal("}");
}

bool clock(Cursor& in, ClockData& c) {
    if (!in.literal("{\"isShootingClock\":")) return false;
    if (in.literal("true"))
        c.isShootingClock = true;
    else if (in.literal("false"))
        c.isShootingClock = false;
    else
        return false;
    int32_t type = 0, direction = 0;
    if (!in.literal(",\"clockType\":") || !in.integer(0, 5, type) ||
        !in.literal(",\"arrowRoratingDirection\":") || !in.integer(0, 1, direction) ||
        !in.literal(",\"arrowRotatingSpeed\":") || !in.number(c.arrowRotatingSpeed) ||
        !in.literal(",\"position\":") || !vector(in, c.position) || !in.literal(",\"scale\":") ||
        !vector(in, c.scale) || !in.literal("}"))
        return false;
    c.clockType = static_cast<ClockType>(type);
    c.arrowRoratingDirection = static_cast<ArrowRotatingDirection>(direction);
    return true;
}

}  // namespace

std::optional<LevelData> CompactRecord::read(std::string_view piece) {
    Cursor in(trimJsonWhitespace(piece));
    LevelData level;
    if (!in.literal("{\"levelNumber\":") ||
        !in.integer(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                    level.levelNumber) ||
        !in.literal(",\"getStarTime\":") || !in.number(level.getStarTime) ||
        !in.literal(",\"listClockData\":["))
        return std::nullopt;
    if (!in.peek(']')) {
        do {
            if (!clock(in, level.listClockData.emplace_back())) return std::nullopt;
        } while (in.literal(","));
    }
    if (!in.literal("]}") || !in.atEnd()) return std::nullopt;
    return level;
}
