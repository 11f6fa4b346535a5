#pragma once
// One game event of a run, as the engine hands it to the program.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/TelemetryValue.h"

namespace engine {

/// A named value of an event.
struct TelemetryField {
    std::string name;
    TelemetryValue value;
};

/// One game event: what happened (`type`, "shot", "hit", ...), when (frame number and game time
/// rounded to microseconds), and its fields in the order they were given. Valid during the
/// sink's call; a sink that keeps it copies it.
struct TelemetryEvent {
    uint64_t frame = 0;
    double time = 0.0;
    std::string type;
    std::vector<TelemetryField> fields;
};

}  // namespace engine
