#include "engine/core/Telemetry.h"

#include <cmath>

#include "engine/core/Time.h"

namespace engine {

void Telemetry::emit(const std::string& type, const Event& fields) const {
    if (!sink_) return;
    Event e;
    e["frame"] = time_.frame();
    // Rounded to microseconds so that event lines read the same on every run.
    e["t"] = std::round(time_.time() * 1e6) / 1e6;
    e["ev"] = type;
    for (auto it = fields.begin(); it != fields.end(); ++it) e[it.key()] = it.value();
    sink_(e);
}

}  // namespace engine
