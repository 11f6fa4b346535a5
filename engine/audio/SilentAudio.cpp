/*
 * Stands in for a sound device by writing plays, pauses, resumes, stops and mutes into one list.
 * Volume and group level changes leave no entry there; group levels are stored apart, so they can
 * be read back.
 */
#include <utility>

#include "engine/audio/AudioDevice.h"

namespace engine {

void SilentAudio::record(AudioPlay play) {
    // Trims in bulk, so most calls only append: at 2048 entries the oldest 1024 go, and the new
    // one makes 1025. The total count is not reduced.
    if (plays_.size() >= 2 * kKept) plays_.erase(plays_.begin(), plays_.end() - kKept);
    plays_.push_back(std::move(play));
    ++recorded_;
}

void SilentAudio::playOneShot(int source, const AudioClipPtr& clip, float volumeScale, bool muted,
                              const std::string& group) {
    record({"oneshot", source, clip ? clip->name : "", volumeScale, muted, false, group});
}
void SilentAudio::playMain(int source, const AudioClipPtr& clip, bool loop, float volume,
                           bool muted, const std::string& group) {
    record({"main", source, clip ? clip->name : "", volume, muted, loop, group});
}
void SilentAudio::pauseMain(int source) { record({"pause", source, "", 0, false, false, ""}); }
void SilentAudio::resumeMain(int source) { record({"resume", source, "", 0, false, false, ""}); }
void SilentAudio::stopMain(int source) { record({"stop", source, "", 0, false, false, ""}); }
void SilentAudio::setMuted(int source, bool muted) {
    record({"mute", source, "", 0, muted, false, ""});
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
    // A group never set reads as 0 dB, full level.
    return 0.0f;
}

}  // namespace engine
