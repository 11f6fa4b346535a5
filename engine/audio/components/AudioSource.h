#pragma once
// An audio source on an object: overlapping one-shots and one main clip.

#include <string>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Component.h"

namespace engine {

/// Plays through the run's audio device. Muting silences one-shots and the main clip alike
/// without pausing anything. `outputGroup` names a mixer group ("" for none).
class AudioSource : public Component {
  public:
    AudioClipPtr clip;
    bool loop = false;
    float volume = 1.0f;
    std::string outputGroup;

    void playOneShot(const AudioClipPtr& clip, float volumeScale = 1.0f);
    /// Starts the main clip from its beginning.
    void play();
    void pause();
    void unPause();
    void stop();
    bool isPlaying() const { return playing_ && !paused_; }
    bool mute() const { return mute_; }
    void setMute(bool mute);
    void setVolume(float v);
    /// The source's number on the run's audio device: 1, 2, 3, ... in the order the run's
    /// sources first play or are asked for it.
    int id() const;

  protected:
    void onDestroy() override;

  private:
    mutable int id_ = 0;
    bool mute_ = false;
    bool playing_ = false;
    bool paused_ = false;
};

}  // namespace engine
