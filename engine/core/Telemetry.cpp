#include "engine/core/Telemetry.h"

#include <cmath>

#include "engine/core/Time.h"

namespace engine {

void Telemetry::emit(const std::string& type, std::initializer_list<TelemetryField> fields) const {
    if (!sink_) return;
    emit(type, std::vector<TelemetryField>(fields));
}

void Telemetry::emit(const std::string& type, std::vector<TelemetryField> fields) const {
    if (!sink_) return;
    Event e;
    e.frame = time_.frame();
    // Rounded to microseconds so that event lines read the same on every run.
    e.time = std::round(time_.time() * 1e6) / 1e6;
    e.type = type;
    e.fields = std::move(fields);
    sink_(e);
}

}  // namespace engine
