/*
 * Maps parameter names to mixer groups and passes levels on to the run's audio device. Only the
 * names are kept here; the levels live in the device, so a read returns what was last set for that
 * group, through whichever mixer.
 */
#include "engine/audio/components/AudioMixer.h"

#include "engine/audio/AudioDevice.h"
#include "engine/core/Runtime.h"

namespace engine {

void AudioMixer::addGroup(const std::string& group, const std::string& parameter) {
    groups_.push_back({group, parameter});
}

// Matches anywhere in the name, with case: "us" finds "Music".
std::vector<std::string> AudioMixer::findMatchingGroups(const std::string& subPath) const {
    std::vector<std::string> names;
    for (const Group& g : groups_)
        if (g.name.find(subPath) != std::string::npos) names.push_back(g.name);
    return names;
}

// The empty name is refused because it marks unexposed groups. If two groups share a parameter,
// the first added wins.
const AudioMixer::Group* AudioMixer::exposing(const std::string& parameter) const {
    if (parameter.empty()) return nullptr;
    for (const Group& g : groups_)
        if (g.parameter == parameter) return &g;
    return nullptr;
}

int AudioMixer::parameterId(const std::string& parameter) const {
    const Group* g = exposing(parameter);
    // The number is the group's index in groups_: the third group added has number 2.
    return g ? static_cast<int>(g - groups_.data()) : -1;
}

bool AudioMixer::setFloat(const std::string& parameter, float decibels) {
    return setFloat(parameterId(parameter), decibels);
}

bool AudioMixer::setFloat(int parameterId, float decibels) {
    if (parameterId < 0 || static_cast<size_t>(parameterId) >= groups_.size()) return false;
    const Group& g = groups_[static_cast<size_t>(parameterId)];
    if (g.parameter.empty()) return false;  // a group that exposes nothing
    runtime().audio().setGroupDecibels(g.name, decibels);
    return true;
}

// On false, decibels keeps the caller's value.
bool AudioMixer::getFloat(const std::string& parameter, float& decibels) const {
    const Group* g = exposing(parameter);
    if (!g) return false;
    decibels = runtime().audio().groupDecibels(g->name);
    return true;
}

}  // namespace engine
