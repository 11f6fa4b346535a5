/*
 * Parses JSON text into a tree of nodes by recursive descent, in a single pass. value() picks the
 * kind from the next character and calls itself for nested values, while string() and number()
 * read their own tokens. They share one position and one line counter, and each leaves the
 * position just past what it read. A syntax error throws JsonSyntaxError with the current line, so
 * the caller gets a whole tree or none.
 */
#include "engine/io/JsonNode.h"

#include <cstdlib>

#include "engine/io/Utf8.h"

namespace engine {

// Defined outside the class, where JsonNode is complete, since its members hold pairs with a
// JsonNode inside.
JsonNode::JsonNode() = default;
JsonNode::JsonNode(const JsonNode&) = default;
JsonNode::JsonNode(JsonNode&&) noexcept = default;
JsonNode& JsonNode::operator=(const JsonNode&) = default;
JsonNode& JsonNode::operator=(JsonNode&&) noexcept = default;
JsonNode::~JsonNode() = default;

namespace {

// Bounds the recursion of value(), so that deeply nested input gives an error instead of
// exhausting the call stack. The root has depth 0. The error text repeats the number, so change
// both together.
constexpr int kMaxDepth = 64;

class Reader {
  public:
    explicit Reader(const std::string& text) : s_(text) {}

    JsonNode document() {
        JsonNode root = value(0);
        skipSpace();
        // Only white space may follow the root value: "{} x" fails here.
        if (pos_ < s_.size()) fail("text after the end of the document");
        return root;
    }

  private:
    // Being noreturn, it lets value() and string() end in a call to it without returning a result.
    [[noreturn]] void fail(const std::string& what) const { throw JsonSyntaxError(line_, what); }

    void skipSpace() {
        while (pos_ < s_.size()) {
            char c = s_[pos_];
            // Lines are counted only here. That is enough, because a raw newline inside a string
            // is rejected and no other token can contain one.
            if (c == '\n') {
                ++line_;
            } else if (c != ' ' && c != '\t' && c != '\r') {
                return;
            }
            ++pos_;
        }
    }

    // The end of the text reads as '\0', which starts no token. A real NUL character looks the
    // same, so checks for the end compare pos_ with the size instead.
    char peek() const { return pos_ < s_.size() ? s_[pos_] : '\0'; }

    // Does not look at what follows the word: "truex" passes here and the caller then fails on the
    // x.
    void expectWord(const char* word) {
        for (const char* p = word; *p; ++p, ++pos_)
            if (pos_ >= s_.size() || s_[pos_] != *p) fail(std::string("expected ") + word);
    }

    JsonNode value(int depth) {
        if (depth > kMaxDepth) fail("nested more than 64 levels deep");
        skipSpace();
        JsonNode node;
        // Taken after the white space, so it is the line where the value itself starts.
        node.line = line_;
        char c = peek();
        if (c == '{') {
            node.kind = JsonNode::Kind::Object;
            ++pos_;
            skipSpace();
            if (peek() == '}') {
                ++pos_;
                return node;
            }
            for (;;) {
                skipSpace();
                if (peek() != '"') fail("expected a member name in quotes");
                std::string key = string();
                // Refusing duplicates means that a lookup by name has one possible answer.
                for (const auto& m : node.members)
                    if (m.first == key) fail("member \"" + key + "\" appears twice");
                skipSpace();
                if (peek() != ':') fail("expected ':' after \"" + key + "\"");
                ++pos_;
                node.members.push_back({std::move(key), value(depth + 1)});
                skipSpace();
                if (peek() == ',') {
                    ++pos_;
                    // The loop now demands another name, so a trailing comma, as in {"a":1,}, is
                    // an error.
                    continue;
                }
                if (peek() == '}') {
                    ++pos_;
                    return node;
                }
                fail("expected ',' or '}'");
            }
        }
        if (c == '[') {
            node.kind = JsonNode::Kind::Array;
            ++pos_;
            skipSpace();
            if (peek() == ']') {
                ++pos_;
                return node;
            }
            for (;;) {
                node.items.push_back(value(depth + 1));
                skipSpace();
                if (peek() == ',') {
                    // Another value must follow, so [1,] fails when value() meets the bracket.
                    ++pos_;
                    continue;
                }
                if (peek() == ']') {
                    ++pos_;
                    return node;
                }
                fail("expected ',' or ']'");
            }
        }
        if (c == '"') {
            node.kind = JsonNode::Kind::String;
            node.text = string();
            return node;
        }
        if (c == 't' || c == 'f') {
            node.kind = JsonNode::Kind::Bool;
            // The first letter settles which word is expected; the rest must then match it
            // exactly.
            node.boolean = c == 't';
            expectWord(node.boolean ? "true" : "false");
            return node;
        }
        // No kind is set here: the node keeps the one it was constructed with.
        if (c == 'n') {
            expectWord("null");
            return node;
        }
        if (c == '-' || (c >= '0' && c <= '9')) return number(node);
        // Tells the end of the text from an unexpected character, since peek() alone cannot.
        if (pos_ >= s_.size()) fail("unexpected end of the text");
        fail(std::string("unexpected character '") + c + "'");
    }

    // Takes over the node that already carries its line, and completes it.
    JsonNode number(JsonNode node) {
        size_t start = pos_;
        // Skips a run of digits and returns its length, so 0 means that a required part is
        // missing.
        auto digits = [this] {
            size_t from = pos_;
            while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
            return pos_ - from;
        };
        if (peek() == '-') ++pos_;
        // A leading zero stands alone: in "012" the number ends after the 0, and the caller
        // rejects the 1.
        if (peek() == '0') {
            ++pos_;
        } else if (digits() == 0) {
            fail("a number needs digits");
        }
        // Records how the number is written, not its value: 100 is integral, 1e2 and 100.0 are
        // not.
        node.integral = true;
        if (peek() == '.') {
            ++pos_;
            node.integral = false;
            if (digits() == 0) fail("a number needs digits after '.'");
        }
        if (peek() == 'e' || peek() == 'E') {
            ++pos_;
            node.integral = false;
            if (peek() == '+' || peek() == '-') ++pos_;
            if (digits() == 0) fail("a number needs digits in its exponent");
        }
        // strtod sees only the span checked above; a value too large for a double becomes
        // infinity.
        node.kind = JsonNode::Kind::Number;
        // strtod follows the C locale here: the program never changes LC_NUMERIC.
        node.number = std::strtod(s_.substr(start, pos_ - start).c_str(), nullptr);
        return node;
    }

    unsigned hex4() {
        // Checked once for all four digits, so the loop can index without further tests.
        if (pos_ + 4 > s_.size()) fail("a \\u escape needs four hex digits");
        unsigned v = 0;
        for (int i = 0; i < 4; ++i) {
            char c = s_[pos_++];
            // Makes room for the next four bits: "00e9" builds up 0, 0, 0xe and then 0xe9.
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                v |= static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                v |= static_cast<unsigned>(c - 'A' + 10);
            else
                fail("a \\u escape needs four hex digits");
        }
        return v;
    }

    // Expects pos_ on the opening quote and returns the decoded content, with pos_ after the
    // closing one.
    std::string string() {
        ++pos_;  // the opening quote
        std::string out;
        for (;;) {
            if (pos_ >= s_.size()) fail("a string is not closed");
            char c = s_[pos_++];
            if (c == '"') return out;
            // Where char is signed, bytes from 0x80 up are negative; the cast keeps these parts of
            // UTF-8 sequences from passing for control characters.
            if (static_cast<unsigned char>(c) < 0x20) fail("a control character inside a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos_ >= s_.size()) fail("a string is not closed");
            char e = s_[pos_++];
            switch (e) {
                case '"':
                case '\\':
                case '/':
                    out += e;
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    unsigned cp = hex4();
                    // A character above U+FFFF is written as two escapes, a high half and then a
                    // low one; either half alone is an error.
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        if (pos_ + 2 > s_.size() || s_[pos_] != '\\' || s_[pos_ + 1] != 'u')
                            fail("a lone surrogate in a \\u escape");
                        pos_ += 2;
                        unsigned low = hex4();
                        if (low < 0xDC00 || low > 0xDFFF) fail("a lone surrogate in a \\u escape");
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                        fail("a lone surrogate in a \\u escape");
                    }
                    Utf8::append(out, cp);
                    break;
                }
                default:
                    fail(std::string("unknown escape \\") + e);
            }
        }
    }

    // Held by reference, so the text must outlive the reader; parse() uses the reader within a
    // single expression.
    const std::string& s_;
    size_t pos_ = 0;
    int line_ = 1;
};

}  // namespace

JsonNode JsonNode::parse(const std::string& text) { return Reader(text).document(); }

// The result points into this node, so it is valid only while the node and its members stay
// unchanged.
const JsonNode* JsonNode::member(const std::string& name) const {
    for (const auto& m : members)
        if (m.first == name) return &m.second;
    return nullptr;
}

const char* JsonNode::kindName(Kind kind) {
    switch (kind) {
        case Kind::Null:
            return "null";
        case Kind::Bool:
            return "bool";
        case Kind::Number:
            return "number";
        case Kind::String:
            return "string";
        case Kind::Array:
            return "array";
        case Kind::Object:
            return "object";
    }
    return "?";
}

}  // namespace engine
