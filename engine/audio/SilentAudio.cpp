#include "engine/audio/AudioDevice.h"

namespace engine {

void SilentAudio::playOneShot(int source, const AudioClipPtr& clip, float volumeScale, bool muted,
                              const std::string& group) {
    plays_.push_back({"oneshot", source, clip ? clip->name : "", volumeScale, muted, false, group});
}
void SilentAudio::playMain(int source, const AudioClipPtr& clip, bool loop, float volume,
                           bool muted, const std::string& group) {
    plays_.push_back({"main", source, clip ? clip->name : "", volume, muted, loop, group});
}
void SilentAudio::pauseMain(int source) {
    plays_.push_back({"pause", source, "", 0, false, false, ""});
}
void SilentAudio::resumeMain(int source) {
    plays_.push_back({"resume", source, "", 0, false, false, ""});
}
void SilentAudio::stopMain(int source) {
    plays_.push_back({"stop", source, "", 0, false, false, ""});
}
void SilentAudio::setMuted(int source, bool muted) {
    plays_.push_back({"mute", source, "", 0, muted, false, ""});
}
void SilentAudio::setMainVolume(int, float) {}
void SilentAudio::setGroupDecibels(const std::string& group, float decibels) {
    for (auto& g : groups_)
        if (g.first == group) {
            g.second = decibels;
            return;
        }
    groups_.emplace_back(group, decibels);
}
float SilentAudio::groupDecibels(const std::string& group) const {
    for (auto& g : groups_)
        if (g.first == group) return g.second;
    return 0.0f;
}

}  // namespace engine
