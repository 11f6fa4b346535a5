#pragma once
// Game events as the program writes them: one JSON object a line.

#include <nlohmann/json.hpp>

#include "engine/core/TelemetryEvent.h"

/// {"frame": N, "t": seconds, "ev": type, ...fields in order}. A field named like one before it
/// takes that one's place.
nlohmann::ordered_json eventJson(const engine::TelemetryEvent& event);
