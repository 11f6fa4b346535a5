#pragma once
// Observation channel for headless runs: game events with their fields, in the order they come.

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/TelemetryEvent.h"

namespace engine {

class Time;

/// Events of a run ("scene", "state", "shot", ...) handed to a sink with the frame number and
/// game time added; the program writes them (as JSON lines). Without a sink, `enabled()` is
/// false and callers skip building the event.
class Telemetry {
  public:
    using Event = TelemetryEvent;
    using Sink = std::function<void(const Event&)>;

    explicit Telemetry(const Time& time) : time_(time) {}
    void setSink(Sink sink) { sink_ = std::move(sink); }
    bool enabled() const { return static_cast<bool>(sink_); }
    /// Sends the event `type` with these fields, stamped with the frame and the game time.
    void emit(const std::string& type, std::initializer_list<TelemetryField> fields = {}) const;
    void emit(const std::string& type, std::vector<TelemetryField> fields) const;

  private:
    const Time& time_;
    Sink sink_;
};

}  // namespace engine
