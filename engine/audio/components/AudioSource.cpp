/*
 * Forwards playback calls to the run's audio device under an id unique to each source, while local
 * flags decide which pause and resume calls go through.
 */
#include "engine/audio/components/AudioSource.h"

#include "engine/core/Runtime.h"

namespace engine {
namespace {
int nextSourceId = 1;
}

AudioSource::AudioSource() : id_(nextSourceId++) {}

void AudioSource::playOneShot(const AudioClipPtr& c, float volumeScale) {
    // The product is fixed at the call: scale 0.5 at volume 0.8 plays at 0.4.
    runtime().audio().playOneShot(id_, c, volumeScale * volume, mute_, outputGroup);
}

void AudioSource::play() {
    playing_ = true;
    paused_ = false;
    runtime().audio().playMain(id_, clip, loop, volume, mute_, outputGroup);
}

void AudioSource::pause() {
    if (!playing_ || paused_) return;
    paused_ = true;
    runtime().audio().pauseMain(id_);
}

void AudioSource::unPause() {
    if (!playing_ || !paused_) return;
    paused_ = false;
    runtime().audio().resumeMain(id_);
}

void AudioSource::stop() {
    playing_ = false;
    paused_ = false;
    runtime().audio().stopMain(id_);
}

void AudioSource::setMute(bool m) {
    mute_ = m;
    runtime().audio().setMuted(id_, m);
}

void AudioSource::setVolume(float v) {
    volume = v;
    runtime().audio().setMainVolume(id_, v);
}

void AudioSource::onDestroy() {
    // `playing_` stays true during a pause, so a paused clip is stopped too.
    if (playing_) runtime().audio().stopMain(id_);
}

}  // namespace engine
