#pragma once
// One game event of a run, as the engine hands it to the program.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/TelemetryValue.h"

namespace engine {

/// A named value of an event.
struct TelemetryField {
    std::string name;
    TelemetryValue value;
    bool operator==(const TelemetryField&) const = default;
};

/// One game event: what happened (`type`, "shot", "hit", ...), when (frame number and game time
/// rounded to microseconds), and its fields in the order they were given. Valid during the
/// sink's call; a sink that keeps it copies it.
struct TelemetryEvent {
    uint64_t frame = 0;
    double time = 0.0;
    std::string type;
    std::vector<TelemetryField> fields;

    /// The field named `name`, or null. A field given twice reads as the last one, as the
    /// written line keeps it.
    const TelemetryValue* field(std::string_view name) const {
        for (auto it = fields.rbegin(); it != fields.rend(); ++it)
            if (it->name == name) return &it->value;
        return nullptr;
    }
    bool operator==(const TelemetryEvent&) const = default;
};

}  // namespace engine
