#pragma once
// A JSON value that remembers the line it starts on, for files whose errors must name lines.

#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

/// Text that is not JSON: `line()` is where the reader stopped (1-based).
class JsonSyntaxError : public std::runtime_error {
  public:
    JsonSyntaxError(int line, const std::string& what) : std::runtime_error(what), line_(line) {}
    int line() const { return line_; }

  private:
    int line_;
};

/// One value of a parsed document. Objects keep their members in file order; a repeated key
/// is a syntax error (it would silently drop the first). Numbers are doubles; `integral` tells
/// whether one was written without fraction or exponent.
class JsonNode {
  public:
    enum class Kind { Null, Bool, Number, String, Array, Object };

    /// Parses a whole document (RFC 8259; nesting is limited to 64 levels). Throws
    /// JsonSyntaxError.
    static JsonNode parse(const std::string& text);

    // Defined with the parser: a member vector of pairs holding this class cannot be made or
    // destroyed before the class is complete (clang 14 refuses it inline).
    JsonNode();
    JsonNode(const JsonNode&);
    JsonNode(JsonNode&&) noexcept;
    JsonNode& operator=(const JsonNode&);
    JsonNode& operator=(JsonNode&&) noexcept;
    ~JsonNode();

    Kind kind = Kind::Null;
    int line = 1;
    bool boolean = false;
    double number = 0.0;
    bool integral = false;
    std::string text;
    std::vector<JsonNode> items;
    struct Member;
    /// Objects: name and value of each member, in file order.
    std::vector<Member> members;

    bool isObject() const { return kind == Kind::Object; }
    bool isArray() const { return kind == Kind::Array; }
    bool isString() const { return kind == Kind::String; }
    bool isNumber() const { return kind == Kind::Number; }
    bool isBool() const { return kind == Kind::Bool; }
    /// The member of this name, or nullptr (also when this is not an object).
    const JsonNode* member(const std::string& name) const;
    /// "object", "array", "string", ... for messages.
    static const char* kindName(Kind kind);
};

struct JsonNode::Member {
    std::string first;
    JsonNode second;
};

}  // namespace engine
