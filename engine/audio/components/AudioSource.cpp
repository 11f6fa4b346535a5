/*
 * Keeps the play and pause state of one source and forwards each change to the run's audio device
 * under the source's number.
 */
#include "engine/audio/components/AudioSource.h"

#include "engine/core/Runtime.h"

namespace engine {
int AudioSource::id() const {
    // 0 means no number yet; it is drawn on first use.
    if (id_ == 0) id_ = static_cast<int>(runtime().nextSerial("audio source"));
    return id_;
}

void AudioSource::playOneShot(const AudioClipPtr& c, float volumeScale) {
    // The volume is multiplied in at the start, so a later setVolume reaches only the main clip.
    runtime().audio().playOneShot(id(), c, volumeScale * volume, mute_, outputGroup);
}

void AudioSource::play() {
    playing_ = true;
    paused_ = false;
    runtime().audio().playMain(id(), clip, loop, volume, mute_, outputGroup);
}

void AudioSource::pause() {
    // Pausing twice, or without a play, sends nothing to the device.
    if (!playing_ || paused_) return;
    paused_ = true;
    runtime().audio().pauseMain(id());
}

void AudioSource::unPause() {
    if (!playing_ || !paused_) return;
    paused_ = false;
    runtime().audio().resumeMain(id());
}

void AudioSource::stop() {
    playing_ = false;
    paused_ = false;
    runtime().audio().stopMain(id());
}

void AudioSource::setMute(bool m) {
    mute_ = m;
    runtime().audio().setMuted(id(), m);
}

void AudioSource::setVolume(float v) {
    volume = v;
    runtime().audio().setMainVolume(id(), v);
}

// Only the main clip is stopped; one-shots already sounding play to their end.
void AudioSource::onDestroy() {
    if (playing_) runtime().audio().stopMain(id());
}

}  // namespace engine
