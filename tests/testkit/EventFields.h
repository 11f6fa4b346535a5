#pragma once
// The game's events read as the program reads them: typed records, never their JSON lines.

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/TelemetryEvent.h"

/// A field of an event, or a value of a record field: missing, or of another kind, it reads as
/// "" / false / NaN / 0 (so the test's comparison with it fails) and as an empty record.
inline std::string textOf(const engine::TelemetryValue* v) {
    return v && v->kind() == engine::TelemetryValue::Kind::Text ? v->asText() : std::string();
}
inline std::string textOf(const engine::TelemetryEvent& e, std::string_view name) {
    return textOf(e.field(name));
}
inline std::string textOf(const engine::TelemetryValue& record, std::string_view name) {
    return textOf(record.field(name));
}
inline bool flagOf(const engine::TelemetryEvent& e, std::string_view name) {
    const engine::TelemetryValue* v = e.field(name);
    return v && v->kind() == engine::TelemetryValue::Kind::Bool && v->asBool();
}
inline double numberOf(const engine::TelemetryEvent& e, std::string_view name) {
    const engine::TelemetryValue* v = e.field(name);
    return v && v->kind() != engine::TelemetryValue::Kind::Text ? v->asNumber() : std::nan("");
}
inline uint64_t idOf(const engine::TelemetryEvent& e, std::string_view name) {
    const engine::TelemetryValue* v = e.field(name);
    return v ? v->asCount() : 0;
}
inline const engine::TelemetryValue& recordOf(const engine::TelemetryEvent& e,
                                              std::string_view name) {
    static const engine::TelemetryValue empty = engine::TelemetryValue::record();
    const engine::TelemetryValue* v = e.field(name);
    return v && v->kind() == engine::TelemetryValue::Kind::Record ? *v : empty;
}
/// The texts of a list field.
inline std::vector<std::string> textsOf(const engine::TelemetryEvent& e, std::string_view name) {
    std::vector<std::string> out;
    if (const engine::TelemetryValue* v = e.field(name))
        for (const engine::TelemetryValue& item : v->items()) out.push_back(textOf(&item));
    return out;
}
