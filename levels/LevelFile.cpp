/*
 * Turns pieces of level text into LevelData and back into compact text, refusing values outside
 * the allowed ranges both ways. A piece goes first to CompactRecord; what that does not take is
 * tested for NUL bytes and depth, parsed into a JSON tree and picked apart key by key. Both routes
 * end in the same range test, and faults in a piece leave as LevelFileError with a record number
 * and byte offset. A lookup walks the pieces in order and can pass over a record on its head
 * alone. The writer's key order and spelling must stay in step with CompactRecord and headNumber.
 */
#include "levels/LevelFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "levels/CompactRecord.h"

namespace {

using Json = nlohmann::ordered_json;

// Wider than JSON's own whitespace by VT and FF: they are skipped when a record's start is
// located, but the JSON parser still refuses them.
constexpr std::string_view kWhitespace = " \t\r\n\v\f";

/// Reads the content of one parsed record, naming the key of every fault.
class RecordReader {
  public:
    // Both numbers serve only the error messages. The tree keeps no byte positions, so a content
    // fault points at the start of the record and the key path tells the rest.
    RecordReader(size_t recordNumber, size_t recordOffset)
        : recordNumber_(recordNumber), recordOffset_(recordOffset) {}

    LevelData level(const Json& root) const {
        if (!root.is_object()) fail("", std::string("expected a JSON object, got ") + typeOf(root));
        LevelData level;
        level.levelNumber =
            integer(member(root, "", "levelNumber"), "levelNumber",
                    std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
        level.getStarTime = number(member(root, "", "getStarTime"), "getStarTime");
        const Json& clocks = member(root, "", "listClockData");
        if (!clocks.is_array())
            fail("listClockData", std::string("expected an array, got ") + typeOf(clocks));
        level.listClockData.reserve(clocks.size());
        for (size_t i = 0; i < clocks.size(); ++i)
            level.listClockData.push_back(
                clock(clocks[i], "listClockData[" + std::to_string(i) + "]"));
        return level;
    }

  private:
    ClockData clock(const Json& j, const std::string& path) const {
        if (!j.is_object()) fail(path, std::string("expected an object, got ") + typeOf(j));
        ClockData c;
        const Json& shooting = member(j, path, "isShootingClock");
        if (!shooting.is_boolean())
            fail(path + ".isShootingClock",
                 std::string("expected true or false, got ") + typeOf(shooting));
        c.isShootingClock = shooting.get<bool>();
        // The cast relies on the range test inside integer(). The same limits, 0 to 5 and 0 to 1,
        // stand in writeRecord and CompactRecord, so a new enumerator has to be admitted in all
        // three.
        c.clockType = static_cast<ClockType>(
            integer(member(j, path, "clockType"), path + ".clockType", 0, 5));
        c.arrowRoratingDirection = static_cast<ArrowRotatingDirection>(integer(
            member(j, path, "arrowRoratingDirection"), path + ".arrowRoratingDirection", 0, 1));
        c.arrowRotatingSpeed =
            number(member(j, path, "arrowRotatingSpeed"), path + ".arrowRotatingSpeed");
        c.position = vector(member(j, path, "position"), path + ".position");
        c.scale = vector(member(j, path, "scale"), path + ".scale");
        return c;
    }

    // Braces evaluate their items left to right, so with both coordinates broken the fault named
    // is that of x.
    engine::Vec2 vector(const Json& j, const std::string& path) const {
        if (!j.is_object()) fail(path, std::string("expected an object, got ") + typeOf(j));
        return {number(member(j, path, "x"), path + ".x"),
                number(member(j, path, "y"), path + ".y")};
    }

    // The reference points into the parsed tree and lives as long as the root does. An empty path
    // means the top level, where the key is named without a leading dot.
    const Json& member(const Json& object, const std::string& path, const char* key) const {
        auto it = object.find(key);
        if (it == object.end()) fail(path.empty() ? key : path + "." + key, "missing");
        return *it;
    }

    // Takes the three ways the parser stores a number. The unsigned branch tests only the upper
    // limit, which holds because callers pass a lo of zero or less and a hi that is not negative.
    int32_t integer(const Json& j, const std::string& path, int64_t lo, int64_t hi) const {
        const std::string range = " (" + std::to_string(lo) + " to " + std::to_string(hi) + ")";
        // Must come before the next test, since is_number_integer() is also true for unsigned
        // values; a number above the int64 range would then be converted to a wrong signed one.
        if (j.is_number_unsigned()) {
            uint64_t v = j.get<uint64_t>();
            if (v > static_cast<uint64_t>(hi))
                fail(path, std::to_string(v) + " is out of range" + range);
            return static_cast<int32_t>(v);
        }
        if (j.is_number_integer()) {
            int64_t v = j.get<int64_t>();
            if (v < lo || v > hi) fail(path, std::to_string(v) + " is out of range" + range);
            return static_cast<int32_t>(v);
        }
        // A whole number in another spelling counts: 3.0 gives 3 and 1e2 gives 100, while 2.5 is
        // refused. The range is tested before the cast because converting a double that does not
        // fit is undefined.
        if (j.is_number_float()) {
            double d = j.get<double>();
            if (std::floor(d) != d) fail(path, "expected an integer, got " + j.dump());
            if (d < static_cast<double>(lo) || d > static_cast<double>(hi))
                fail(path, j.dump() + " is out of range" + range);
            return static_cast<int32_t>(d);
        }
        fail(path, std::string("expected an integer, got ") + typeOf(j));
    }

    // Integer tokens pass through double as well. The limit is tested before narrowing, as
    // converting a double beyond the float range is undefined.
    float number(const Json& j, const std::string& path) const {
        if (!j.is_number()) fail(path, std::string("expected a number, got ") + typeOf(j));
        double d = j.get<double>();
        if (!LevelFile::roundsToFloat(d))
            fail(path, j.dump() + " is out of the range of a 32-bit float");
        return static_cast<float>(d);
    }

    static const char* typeOf(const Json& j) { return j.is_number() ? "a number" : j.type_name(); }

    // Being noreturn lets the checks above go straight on to use the value, and lets integer() end
    // without a return.
    [[noreturn]] void fail(const std::string& path, const std::string& reason) const {
        throw LevelFileError(recordNumber_, recordOffset_,
                             path.empty() ? reason : "key \"" + path + "\": " + reason);
    }

    size_t recordNumber_;
    size_t recordOffset_;
};

/// The reason of a parser error without its prefixes ("[json.exception...] parse error at
/// line 1, column 5: "), which count within the piece, not the file; raw bytes are escaped.
std::string parseReason(const std::string& what) {
    std::string reason = what;
    // A message with a position is cut after the first ": " that follows "column ", leaving the
    // bare reason; one without a position loses just its bracketed prefix.
    size_t column = reason.find("column ");
    size_t colon = column == std::string::npos ? std::string::npos : reason.find(": ", column);
    if (colon != std::string::npos) {
        reason.erase(0, colon + 2);
    } else if (size_t bracket = reason.find("] "); bracket != std::string::npos) {
        reason.erase(0, bracket + 2);
    }
    std::string out;
    out.reserve(reason.size());
    static const char* const hex = "0123456789abcdef";
    // Unsigned, so that a byte such as 0xc3 indexes hex with 12 and 3 and gives "\xc3"; a negative
    // char would index outside the table.
    for (unsigned char ch : reason) {
        if (ch < 0x20 || ch >= 0x7f) {
            out += "\\x";
            out += hex[ch >> 4];
            out += hex[ch & 15];
        } else {
            out += static_cast<char>(ch);
        }
    }
    return out;
}

/// Rejects nesting beyond kMaxDepth without recursion: the parser builds deep input, but
/// copying or destroying it could exhaust the stack.
void checkDepth(std::string_view piece, size_t recordNumber, size_t pieceOffset) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < piece.size(); ++i) {
        char ch = piece[i];
        if (inString) {
            // Skips the escaped character, so that \" does not end the string and brackets inside
            // strings are not counted.
            if (ch == '\\')
                ++i;
            else if (ch == '"')
                inString = false;
        } else if (ch == '"') {
            inString = true;
        } else if (ch == '[' || ch == '{') {
            // The 17th open bracket is the first refused, and the error gives its own byte.
            // Unbalanced or mismatched closers are left for the parser to report.
            if (++depth > LevelFile::kMaxDepth)
                throw LevelFileError(
                    recordNumber, pieceOffset + i,
                    "nested deeper than " + std::to_string(LevelFile::kMaxDepth) + " levels");
        } else if ((ch == ']' || ch == '}') && depth > 0) {
            --depth;
        }
    }
}

void appendVector(std::string& out, engine::Vec2 v) {
    out += "{\"x\":";
    out += LevelFile::formatFloat(v.x);
    out += ",\"y\":";
    out += LevelFile::formatFloat(v.y);
    out += '}';
}

}  // namespace

// Strict on purpose: a doubtful head gives none and costs a full read, whereas a wrong number
// would make find pass over the record. The head takes at most 15 bytes of key, 11 of number and 1
// terminator, 27 in all, within kHeadBytes.
std::optional<int32_t> LevelFile::headNumber(std::string_view piece) {
    constexpr std::string_view head = "{\"levelNumber\":";
    size_t start = piece.find_first_not_of(kWhitespace);
    if (start == std::string_view::npos || piece.compare(start, head.size(), head) != 0)
        return std::nullopt;
    size_t i = start + head.size();
    // Marks the first digit, past any sign; i stays on the sign so that from_chars reads it too.
    // For {"levelNumber":12, both are 15 and end becomes 17.
    size_t digits = i + (i < piece.size() && piece[i] == '-' ? 1 : 0);
    size_t end = digits;
    while (end < piece.size() && piece[end] >= '0' && piece[end] <= '9') ++end;
    // JSON has no leading zeros; "-0" is left to the full reader.
    if (end == digits || (piece[digits] == '0' && (end - digits > 1 || digits != i)))
        return std::nullopt;
    // Without a terminator test, 12.5 would read as 12 and 1e3 as 1.
    if (end >= piece.size() || (piece[end] != ',' && piece[end] != '}')) return std::nullopt;
    int32_t value = 0;
    auto [ptr, ec] = std::from_chars(piece.data() + i, piece.data() + end, value);
    // A number beyond int32, such as 2147483648, gives none here, and the full reader then reports
    // it.
    if (ec != std::errc() || ptr != piece.data() + end) return std::nullopt;
    return value;
}

std::string_view LevelFile::trim(std::string_view text) {
    size_t first = text.find_first_not_of(kWhitespace);
    if (first == std::string_view::npos) return {};
    size_t last = text.find_last_not_of(kWhitespace);
    return text.substr(first, last - first + 1);
}

std::string LevelFile::rangeProblem(const LevelData& level) {
    auto out = [&level](const std::string& path, float value, float lo, float hi) {
        return "level " + std::to_string(level.levelNumber) + ": key \"" + path +
               "\": " + formatFloat(value) + " is out of range (" + formatFloat(lo) + " to " +
               formatFloat(hi) + ")";
    };
    // Written so that NaN is out of every range.
    auto within = [](float value, float lo, float hi) { return value >= lo && value <= hi; };
    if (!within(level.getStarTime, 0.0f, kMaxStarTime))
        return out("getStarTime", level.getStarTime, 0.0f, kMaxStarTime);
    for (size_t i = 0; i < level.listClockData.size(); ++i) {
        const ClockData& c = level.listClockData[i];
        const std::string path = "listClockData[" + std::to_string(i) + "]";
        if (!within(c.arrowRotatingSpeed, 0.0f, kMaxSpeed))
            return out(path + ".arrowRotatingSpeed", c.arrowRotatingSpeed, 0.0f, kMaxSpeed);
        if (!within(c.scale.x, kMinScale, kMaxScale))
            return out(path + ".scale.x", c.scale.x, kMinScale, kMaxScale);
        if (!within(c.scale.y, kMinScale, kMaxScale))
            return out(path + ".scale.y", c.scale.y, kMinScale, kMaxScale);
    }
    return "";
}

namespace {

/// The level as read, or LevelFileError at the record's start for a value out of range.
LevelData checked(LevelData level, size_t recordNumber, std::string_view piece,
                  size_t pieceOffset) {
    // Applied after either reader, so a value out of range gets the same error whichever one took
    // the record.
    if (std::string problem = LevelFile::rangeProblem(level); !problem.empty()) {
        const size_t first = piece.find_first_not_of(kWhitespace);
        throw LevelFileError(recordNumber,
                             pieceOffset + (first == std::string_view::npos ? 0 : first), problem);
    }
    return level;
}

}  // namespace

LevelData LevelFile::readRecord(std::string_view piece, size_t recordNumber, size_t pieceOffset) {
    // What the game and its tools wrote is read without a JSON tree; the rest, faults included,
    // by the full reader.
    if (std::optional<LevelData> compact = CompactRecord::read(piece))
        return checked(std::move(*compact), recordNumber, piece, pieceOffset);
    return readTree(piece, recordNumber, pieceOffset);
}

LevelData LevelFile::readTree(std::string_view piece, size_t recordNumber, size_t pieceOffset) {
    // The parser stops at a NUL byte, so "{record}\0garbage" would read as the record alone.
    if (size_t nul = piece.find('\0'); nul != std::string_view::npos)
        throw LevelFileError(recordNumber, pieceOffset + nul, "a NUL byte; a record is text");
    // Has to run before the parse, because the tree it guards against would already exist
    // afterwards.
    checkDepth(piece, recordNumber, pieceOffset);

    // Duplicate keys would make a record mean two things; the parser keeps the last one.
    std::vector<std::vector<std::string>> keys;
    std::string duplicate;
    // Holds one list of keys per open object, so x may occur in both position and scale but not
    // twice in one of them. The first repeat is noted here and thrown after the parse, so a syntax
    // error takes precedence.
    auto watchKeys = [&keys, &duplicate](int, Json::parse_event_t event, Json& parsed) {
        if (event == Json::parse_event_t::object_start) {
            keys.emplace_back();
        } else if (event == Json::parse_event_t::object_end) {
            if (!keys.empty()) keys.pop_back();
        } else if (event == Json::parse_event_t::key && !keys.empty()) {
            const auto& key = parsed.get_ref<const std::string&>();
            auto& seen = keys.back();
            if (std::find(seen.begin(), seen.end(), key) != seen.end()) {
                if (duplicate.empty()) duplicate = key;
            } else {
                seen.push_back(key);
            }
        }
        // True keeps the value; false would drop it from the tree.
        return true;
    };

    size_t recordOffset = pieceOffset;
    if (size_t first = piece.find_first_not_of(kWhitespace); first != std::string_view::npos)
        recordOffset += first;

    Json root;
    try {
        root = Json::parse(piece.begin(), piece.end(), watchKeys);
    } catch (const Json::parse_error& e) {
        // The parser counts bytes from 1, with 0 for no position: byte 5 of a piece at offset 100
        // is file offset 104.
        size_t at = pieceOffset + (e.byte > 0 ? e.byte - 1 : 0);
        throw LevelFileError(recordNumber, at, parseReason(e.what()));
    } catch (const Json::exception& e) {
        // Other parser exceptions, such as a number too large for a double, carry no byte, so the
        // start of the record is given.
        throw LevelFileError(recordNumber, recordOffset, parseReason(e.what()));
    }
    if (!duplicate.empty())
        throw LevelFileError(recordNumber, recordOffset, "duplicate key \"" + duplicate + "\"");
    return checked(RecordReader(recordNumber, recordOffset).level(root), recordNumber, piece,
                   pieceOffset);
}

bool LevelFile::roundsToFloat(double value) {
    // 2^128 - 2^103: the largest float, 2^128 - 2^104, and half of its last place; a number at
    // the limit itself rounds to the even neighbour, 2^128, which is no float.
    constexpr double kLimit = 340282356779733661637539395458142568448.0;
    return std::isfinite(value) && std::fabs(value) < kLimit;
}

std::string LevelFile::formatFloat(float value) {
    if (!std::isfinite(value))
        throw std::invalid_argument("a level record cannot hold the number " +
                                    std::string(std::isnan(value) ? "NaN" : "infinity"));
    // "-0" would read back as the integer 0 and lose its sign; "-0.0" reads as the float -0.
    if (value == 0.0f && std::signbit(value)) return "-0.0";
    // Room enough for the longest result, about 15 characters such as -1.17549435e-38, so neither
    // branch tests for overflow.
    char buffer[32];
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
    // This libc++ has no floating-point to_chars: the shortest %g that reads back as the same
    // float (at most 9 digits are ever needed).
    for (int digits = 1; digits <= 9; ++digits) {
        // For 0.1f one digit already prints 0.1, which reads back as the same float, so the loop
        // stops there.
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(buffer, nullptr) == value) break;
    }
    return buffer;
#else
    // to_chars writes no terminating NUL; the end pointer gives the length.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
#endif
}

// Returns the object alone, without the ';' and line break that follow a record in the file. A
// refused value throws, so no partial text gets out.
std::string LevelFile::writeRecord(const LevelData& level) {
    if (std::string problem = rangeProblem(level); !problem.empty())
        throw std::invalid_argument("a level record cannot hold " + problem);
    std::string out;
    out.reserve(64 + level.listClockData.size() * 160);
    // levelNumber has to stay the first key, or headNumber finds no number and skimming saves
    // nothing.
    out += "{\"levelNumber\":";
    out += std::to_string(level.levelNumber);
    out += ",\"getStarTime\":";
    out += formatFloat(level.getStarTime);
    out += ",\"listClockData\":[";
    for (size_t i = 0; i < level.listClockData.size(); ++i) {
        const ClockData& c = level.listClockData[i];
        int32_t type = static_cast<int32_t>(c.clockType);
        int32_t direction = static_cast<int32_t>(c.arrowRoratingDirection);
        // An enum can hold a value outside its enumerators after a cast, and the reader would
        // refuse such a record.
        if (type < 0 || type > 5 || direction < 0 || direction > 1)
            throw std::invalid_argument("a level record cannot hold clock type " +
                                        std::to_string(type) + " turning " +
                                        std::to_string(direction));
        if (i > 0) out += ',';
        out += "{\"isShootingClock\":";
        out += c.isShootingClock ? "true" : "false";
        out += ",\"clockType\":";
        out += std::to_string(type);
        out += ",\"arrowRoratingDirection\":";
        out += std::to_string(direction);
        out += ",\"arrowRotatingSpeed\":";
        out += formatFloat(c.arrowRotatingSpeed);
        out += ",\"position\":";
        appendVector(out, c.position);
        out += ",\"scale\":";
        appendVector(out, c.scale);
        out += '}';
    }
    out += "]}";
    return out;
}

std::optional<LevelFile::Match> LevelFile::find(int levelNumber, const LevelPieces& pieces,
                                                bool skimOtherNumbers) {
    const size_t records = recordCount(pieces);
    for (size_t i = 0; i < records; ++i) {
        const std::string_view piece = pieces[i];
        // Without skimming there is no head number, so the record is read in full. Looking for 3
        // among records 1, 2 and 3 with skimming reads just the third.
        std::optional<int32_t> head = skimOtherNumbers ? headNumber(piece) : std::nullopt;
        if (!head || *head == levelNumber) {
            LevelData level = readRecord(piece, i + 1, pieces.offset(i));
            // The number from the full read decides, since a record with an unusual head gets here
            // whatever its number is.
            if (level.levelNumber == levelNumber) return Match{i, std::move(level)};
        }
    }
    return std::nullopt;
}
