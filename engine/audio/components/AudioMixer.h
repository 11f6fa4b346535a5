#pragma once
// A mixer asset on an object: named groups whose levels are exposed as float parameters.

#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

/// Named groups that audio sources route to (AudioSource::outputGroup) and float parameters, in
/// decibels, each exposing one group's level: 0 dB full, -80 dB and below silent. Parameter
/// writes go to the run's audio device at once, so every source of the group follows them on
/// its next rendered buffer.
class AudioMixer : public Component {
  public:
    /// Adds a group whose level is exposed under `parameter` ("" keeps it unexposed).
    void addGroup(const std::string& group, const std::string& parameter);
    /// The groups whose name contains `subPath`, in the order they were added ("" matches all).
    std::vector<std::string> findMatchingGroups(const std::string& subPath) const;
    /// An exposed parameter's number, for per-frame writes without its name; -1 for a name
    /// that is not exposed. Numbers stay valid while groups are only added.
    int parameterId(const std::string& parameter) const;
    /// Sets an exposed parameter; false (and nothing changes) for a name that is not exposed.
    bool setFloat(const std::string& parameter, float decibels);
    /// The same by number; false for -1 or a number this mixer never gave.
    bool setFloat(int parameterId, float decibels);
    /// The exposed parameter's current value; false for a name that is not exposed.
    bool getFloat(const std::string& parameter, float& decibels) const;

  private:
    struct Group {
        std::string name;
        std::string parameter;
    };
    const Group* exposing(const std::string& parameter) const;

    std::vector<Group> groups_;
};

}  // namespace engine
