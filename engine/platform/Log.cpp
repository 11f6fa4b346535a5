#include "engine/platform/Log.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/io/Resources.h"

namespace engine {

namespace {

constexpr const char* kReset = "\x1b[0m";

struct NamedColour {
    const char* name;
    const char* sgr;  // the parameters after ESC [
};

// The basic names use the terminal's own palette, which its theme keeps readable; black and
// white, which vanish on a dark or a light ground, are the terminal's own text colour, and the
// dark shades of blue and red the palette's. The other common names are given exactly.
const NamedColour kColours[] = {
    {"black", "39"},
    {"red", "31"},
    {"green", "32"},
    {"yellow", "33"},
    {"blue", "34"},
    {"magenta", "35"},
    {"cyan", "36"},
    {"white", "39"},
    {"aqua", "38;2;0;255;255"},
    {"brown", "38;2;165;42;42"},
    {"darkblue", "34"},
    {"fuchsia", "38;2;255;0;255"},
    {"grey", "38;2;128;128;128"},
    {"gray", "38;2;128;128;128"},
    {"lightblue", "38;2;173;216;230"},
    {"lime", "38;2;0;255;0"},
    {"maroon", "31"},
    {"navy", "34"},
    {"olive", "38;2;128;128;0"},
    {"orange", "38;2;255;165;0"},
    {"purple", "38;2;128;0;128"},
    {"silver", "38;2;192;192;192"},
    {"teal", "38;2;0;128;128"},
};

enum class TagKind { Bold, Italic, Colour, Size };

// One parsed tag. render keeps the opening ones in a list, so that it can emit their styles again
// after a reset.
struct Tag {
    TagKind kind;
    bool closing = false;
    std::string sgr;  // empty for size, which a terminal cannot show
};

std::string lower(std::string_view text) {
    std::string out(text);
    // The cast matters: tolower is undefined for negative values, which bytes above 0x7F have
    // where char is signed.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Takes lowercase digits only; colourSgr lowers its text first. -1 means not a hex digit.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

/// "#rrggbb" or "#rrggbbaa" (alpha ignored) or a colour name, to SGR parameters; "" if neither.
std::string colourSgr(std::string value) {
    // Strips one pair of matching quotes, so "red" in quotes works like red; the size test keeps a
    // lone quote from counting as a pair.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    value = lower(value);
    if (!value.empty() && value[0] == '#') {
        if (value.size() != 7 && value.size() != 9) return "";
        int rgb[3];
        for (int i = 0; i < 3; ++i) {
            int hi = hexDigit(value[1 + 2 * i]);
            int lo = hexDigit(value[2 + 2 * i]);
            if (hi < 0 || lo < 0) return "";
            // Two digits make one channel: #ff8000 gives 15 * 16 + 15 = 255, then 128 and 0, so
            // the result is 38;2;255;128;0.
            rgb[i] = hi * 16 + lo;
        }
        if (value.size() == 9 && (hexDigit(value[7]) < 0 || hexDigit(value[8]) < 0)) return "";
        return "38;2;" + std::to_string(rgb[0]) + ";" + std::to_string(rgb[1]) + ";" +
               std::to_string(rgb[2]);
    }
    for (const NamedColour& colour : kColours) {
        if (value == colour.name) return colour.sgr;
    }
    return "";
}

/// Parses the inside of <...>; false when it is not one of our tags.
bool parseTag(std::string_view body, Tag& tag) {
    std::string text = lower(body);
    tag.closing = !text.empty() && text[0] == '/';
    if (tag.closing) text.erase(0, 1);
    if (text == "b") {
        tag.kind = TagKind::Bold;
        tag.sgr = "1";
        return true;
    }
    if (text == "i") {
        tag.kind = TagKind::Italic;
        tag.sgr = "3";
        return true;
    }
    if (tag.closing) {
        if (text == "color")
            tag.kind = TagKind::Colour;
        else if (text == "size")
            tag.kind = TagKind::Size;
        else
            return false;
        return true;
    }
    if (text.rfind("color=", 0) == 0) {
        tag.kind = TagKind::Colour;
        // "<color=>" names no colour (the level NONE's): a tag that changes nothing.
        if (text.size() == 6) return true;
        tag.sgr = colourSgr(std::string(body.substr(6)));
        return !tag.sgr.empty();
    }
    if (text.rfind("size=", 0) == 0) {
        std::string_view number = std::string_view(text).substr(5);
        if (number.empty()) return false;
        for (char c : number) {
            if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.') return false;
        }
        tag.kind = TagKind::Size;
        return true;
    }
    return false;
}

std::string escape(const std::string& sgr) { return "\x1b[" + sgr + "m"; }

}  // namespace

// NO_COLOR is the common convention for asking terminal programs not to colour their output.
Log::Log()
    : stderrMode_(isatty(STDERR_FILENO) && !std::getenv("NO_COLOR") ? Mode::Terminal
                                                                    : Mode::Stripped) {}

Log::~Log() { closeFile(); }

Log& Log::shared() {
    static Log log;
    return log;
}

const char* Log::prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug: ";
        case LogLevel::Warning:
            return "warning: ";
        case LogLevel::Error:
            return "error: ";
        case LogLevel::Info:
            break;
    }
    return "";
}

std::string Log::render(std::string_view message, Mode mode) {
    if (mode == Mode::Plain) return std::string(message);
    const bool ansi = mode == Mode::Terminal;

    std::string out;
    out.reserve(message.size() + 16);
    std::vector<Tag> open;
    size_t i = 0;
    while (i < message.size()) {
        size_t end = message[i] == '<' ? message.find('>', i + 1) : std::string_view::npos;
        Tag tag;
        if (end == std::string_view::npos || !parseTag(message.substr(i + 1, end - i - 1), tag)) {
            out += message[i++];
            continue;
        }
        if (!ansi) tag.sgr.clear();  // stripped: the tags go, their text stays
        if (!tag.closing) {
            if (!tag.sgr.empty()) out += escape(tag.sgr);
            open.push_back(tag);
        } else {
            size_t match = open.size();
            while (match > 0 && open[match - 1].kind != tag.kind) --match;
            if (match == 0) {
                // A closing tag with nothing open is text, as in the rich-text markup itself.
                out.append(message.substr(i, end + 1 - i));
                i = end + 1;
                continue;
            }
            bool styled = !open[match - 1].sgr.empty();
            open.erase(open.begin() + static_cast<std::ptrdiff_t>(match - 1));
            if (styled) {
                // ANSI has no "undo this one": reset, then restore what is still open.
                out += kReset;
                for (const Tag& still : open) {
                    if (!still.sgr.empty()) out += escape(still.sgr);
                }
            }
        }
        i = end + 1;
    }
    for (const Tag& still : open) {
        if (!still.sgr.empty()) {
            out += kReset;
            break;
        }
    }
    return out;
}

namespace {

/// The length of the UTF-8 sequence that starts `text` at `i`, or 0 when none does (a stray
/// continuation byte, an overlong form, a surrogate, a code past U+10FFFF, a cut sequence).
size_t utf8Length(std::string_view text, size_t i) {
    const auto at = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b = at(i);
    size_t n = b >= 0xc2 && b <= 0xdf   ? 2
               : b >= 0xe0 && b <= 0xef ? 3
               : b >= 0xf0 && b <= 0xf4 ? 4
                                        : 0;
    if (n == 0 || i + n > text.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((at(i + k) & 0xc0) != 0x80) return 0;
    const unsigned char second = at(i + 1);
    if ((b == 0xe0 && second < 0xa0) || (b == 0xed && second > 0x9f) ||
        (b == 0xf0 && second < 0x90) || (b == 0xf4 && second > 0x8f))
        return 0;
    return n;
}

}  // namespace

std::string Log::escapeControls(std::string_view text, bool keepLineBreaks) {
    static const char* const hex = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f) {
            out += c;
        } else if (byte >= 0x80) {
            // Whole UTF-8 characters stay, but the C1 controls (U+0080 to U+009F) that some
            // terminals obey, and every byte that is no part of one, become escapes.
            const size_t n = utf8Length(text, i);
            if (n > 0 && !(byte == 0xc2 && static_cast<unsigned char>(text[i + 1]) < 0xa0)) {
                out.append(text.substr(i, n));
                i += n - 1;
            } else {
                out += "\\x";
                out += hex[byte >> 4];
                out += hex[byte & 0xf];
            }
        } else if (c == '\n') {
            out += keepLineBreaks ? "\n" : "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            out += "\\x";
            out += hex[byte >> 4];
            out += hex[byte & 0xf];
        }
    }
    return out;
}

std::string Log::format(LogLevel level, const std::string& raw, Mode mode,
                        bool keepLineBreaks) const {
    // Every line, whatever outside text it carries, is one line of plain characters: the one
    // place where control characters and bytes that are not UTF-8 become escapes.
    const std::string message = escapeControls(raw, keepLineBreaks);
    const char* word = prefix(level);
    if (mode != Mode::Terminal || *word == '\0') return word + render(message, mode);
    const char* colour = level == LogLevel::Error     ? "1;31"
                         : level == LogLevel::Warning ? "1;33"
                                                      : "2";
    return escape(colour) + word + kReset + render(message, mode);
}

void Log::write(LogLevel level, const std::string& message) { write(level, message, false); }

void Log::writeEntry(LogLevel level, const std::string& message) { write(level, message, true); }

void Log::write(LogLevel level, const std::string& message, bool keepLineBreaks) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (level < minimum_) return;
    if (sink_) {
        sink_(level, format(level, message, sinkMode_, keepLineBreaks));
    } else {
        std::string line = format(level, message, stderrMode_, keepLineBreaks);
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
    if (file_) {
        std::string line = format(level, message, Mode::Stripped, keepLineBreaks);
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), file_);
        std::fflush(file_);
    }
}

void Log::setMinimumLevel(LogLevel minimum) {
    std::lock_guard<std::mutex> lock(mutex_);
    minimum_ = minimum;
}

void Log::setSink(Sink sink, Mode mode) {
    std::lock_guard<std::mutex> lock(mutex_);
    sink_ = std::move(sink);
    sinkMode_ = mode;
}

void Log::openFile(const std::string& path) {
    // Opened before the old file is closed, so a failure throws and leaves the current log file in
    // use. Mode "a" keeps what the file already holds.
    std::FILE* file = std::fopen(path.c_str(), "a");
    if (!file) throw FileError(path + ": cannot open log file: " + std::strerror(errno));
    std::lock_guard<std::mutex> lock(mutex_);
    if (file_) std::fclose(file_);
    file_ = file;
}

void Log::closeFile() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (file_) std::fclose(file_);
    // Clearing the pointer makes write skip the file and a second close, such as the destructor's,
    // do nothing.
    file_ = nullptr;
}

}  // namespace engine
