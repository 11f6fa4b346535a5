#pragma once
// Observation channel for headless runs: game events as JSON objects, one per line.

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

class Time;

/// Events of a run ("scene", "state", "shot", ...) handed to a sink with the frame number and
/// game time added. Without a sink, `enabled()` is false and callers skip building the event.
class Telemetry {
  public:
    using Event = nlohmann::ordered_json;
    using Sink = std::function<void(const Event&)>;

    explicit Telemetry(const Time& time) : time_(time) {}
    void setSink(Sink sink) { sink_ = std::move(sink); }
    bool enabled() const { return static_cast<bool>(sink_); }
    /// Sends {"frame", "t", "ev": type, ...fields}.
    void emit(const std::string& type, const Event& fields = Event::object()) const;

  private:
    const Time& time_;
    Sink sink_;
};

}  // namespace engine
