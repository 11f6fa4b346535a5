#pragma once
// One value of a game event's field: a flag, a number, a text, or a list or record of them.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

/// A value as events carry it. Made implicitly from bool, whole numbers, float and double and
/// texts, so that `emit("hit", {{"clock", id}, {"last", true}})` reads as it is written; a braced
/// list of values is a list. Whole numbers stay whole and floats are widened to double, so the
/// program writes each value as the game produced it.
class TelemetryValue {
  public:
    enum class Kind { Bool, Int, Unsigned, Float, Text, List, Record };

    TelemetryValue(bool value) : kind_(Kind::Bool), bool_(value) {}
    template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) TelemetryValue(T value) {
        if constexpr (std::is_signed_v<T>) {
            kind_ = Kind::Int;
            int_ = static_cast<int64_t>(value);
        } else {
            kind_ = Kind::Unsigned;
            unsigned_ = static_cast<uint64_t>(value);
        }
    }
    TelemetryValue(float value) : kind_(Kind::Float), float_(static_cast<double>(value)) {}
    TelemetryValue(double value) : kind_(Kind::Float), float_(value) {}
    TelemetryValue(const char* text) : kind_(Kind::Text), text_(text) {}
    TelemetryValue(std::string text) : kind_(Kind::Text), text_(std::move(text)) {}
    TelemetryValue(std::initializer_list<TelemetryValue> items)
        : kind_(Kind::List), items_(items) {}

    /// An empty list, to fill with `push`.
    static TelemetryValue list() { return TelemetryValue(Kind::List); }
    /// An empty record (named values in order), to fill with `set`.
    static TelemetryValue record() { return TelemetryValue(Kind::Record); }
    /// Appends to a list.
    void push(TelemetryValue item) { items_.push_back(std::move(item)); }
    /// Appends a named value to a record.
    void set(std::string name, TelemetryValue value) {
        names_.push_back(std::move(name));
        items_.push_back(std::move(value));
    }

    Kind kind() const { return kind_; }
    bool asBool() const { return bool_; }
    int64_t asInt() const { return int_; }
    uint64_t asUnsigned() const { return unsigned_; }
    double asFloat() const { return float_; }
    const std::string& asText() const { return text_; }
    /// A whole or float number as a double (0 for a value of another kind).
    double asNumber() const {
        return kind_ == Kind::Float      ? float_
               : kind_ == Kind::Int      ? static_cast<double>(int_)
               : kind_ == Kind::Unsigned ? static_cast<double>(unsigned_)
                                         : 0.0;
    }
    /// A whole number that is not negative (an id, a count), else 0.
    uint64_t asCount() const {
        return kind_ == Kind::Unsigned          ? unsigned_
               : kind_ == Kind::Int && int_ > 0 ? static_cast<uint64_t>(int_)
                                                : 0;
    }
    /// The value named `name` of a record, or null.
    const TelemetryValue* field(std::string_view name) const {
        for (size_t i = names_.size(); i-- > 0;)
            if (names_[i] == name) return &items_[i];
        return nullptr;
    }
    /// The items of a list, or the values of a record (named by `names`).
    const std::vector<TelemetryValue>& items() const { return items_; }
    /// The names of a record's values, in order.
    const std::vector<std::string>& names() const { return names_; }
    bool operator==(const TelemetryValue&) const = default;

  private:
    explicit TelemetryValue(Kind kind) : kind_(kind) {}

    Kind kind_ = Kind::Bool;
    bool bool_ = false;
    int64_t int_ = 0;
    uint64_t unsigned_ = 0;
    double float_ = 0.0;
    std::string text_;
    std::vector<TelemetryValue> items_;
    std::vector<std::string> names_;
};

}  // namespace engine
