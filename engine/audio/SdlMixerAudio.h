#pragma once
// The sound device of a run: SDL2_mixer channels for one-shots, a voice mixer for main clips.

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/VoiceMixer.h"

struct Mix_Chunk;

namespace engine {

/// Sounds the audio sources through SDL2_mixer at 44100 Hz stereo; at most one is open at a time.
///
/// One-shots take a free channel of kOneShotChannels; when all are busy the play is dropped
/// quietly. Each source's main clip is its own voice of a VoiceMixer hooked into the mixer's
/// output, so the three music layers started in one frame loop in step. A channel's volume is
/// its play's scale, a voice's its source's volume, either times the linear gain of the source's
/// mixer group (10^(dB/20), silent at -80 dB and below) and zero while the source is muted.
/// Clips stay alive while they sound. All calls come from the game thread; the only work on the
/// audio thread is VoiceMixer::render, which touches no game object.
class SdlMixerAudio : public AudioDevice {
  public:
    static constexpr int kOneShotChannels = 32;
    /// Frames per device buffer: about 23 ms of latency.
    static constexpr int kBufferFrames = 1024;

    /// The SDL2_mixer device, or SilentAudio (with one log line) when there is no sound device
    /// or one is already open; `whyNot` then receives the reason, else "".
    static std::unique_ptr<AudioDevice> openOrSilent(std::string* whyNot = nullptr);
    SdlMixerAudio(const SdlMixerAudio&) = delete;
    SdlMixerAudio& operator=(const SdlMixerAudio&) = delete;
    ~SdlMixerAudio() override;

    void playOneShot(int source, const AudioClipPtr& clip, float volumeScale, bool muted,
                     const std::string& group) override;
    void playMain(int source, const AudioClipPtr& clip, bool loop, float volume, bool muted,
                  const std::string& group) override;
    void pauseMain(int source) override;
    void resumeMain(int source) override;
    void stopMain(int source) override;
    void setMuted(int source, bool muted) override;
    void setMainVolume(int source, float volume) override;
    void setGroupDecibels(const std::string& group, float decibels) override;
    float groupDecibels(const std::string& group) const override;
    /// Starts, pauses and stops of main clips take effect here; finished one-shots let go of
    /// their clips.
    void update() override;

    /// A one-shot channel that is sounding: its source and mixer volume (0..128).
    struct OneShot {
        int source = 0;
        std::string clip;
        int volume = 0;
    };
    std::vector<OneShot> oneShots() const;
    /// The main clips' voices, read at one instant.
    std::vector<VoiceMixer::State> mains() const { return mains_.voices(); }
    /// The linear gain of a level in decibels: 1 at 0 dB, 0 at -80 dB and below.
    static float gainOf(float decibels);

  private:
    struct SourceState {
        bool muted = false;
        std::string group;
        float mainVolume = 1.0f;
    };
    struct Channel {
        int source = 0;
        float scale = 1.0f;
        AudioClipPtr clip;
    };
    struct Chunk {
        AudioClipPtr clip;  // owns the samples the chunk points into
        Mix_Chunk* chunk = nullptr;
    };

    SdlMixerAudio();
    SourceState& note(int source, bool muted, const std::string& group);
    float groupGain(const std::string& group) const;
    void applyChannel(int channel);
    void applyMain(int source);
    Mix_Chunk* chunkFor(const AudioClipPtr& clip);

    VoiceMixer mains_;
    std::map<int, SourceState> sources_;
    std::array<Channel, kOneShotChannels> channels_;
    std::map<const AudioClip*, Chunk> chunks_;
    std::map<std::string, float> groups_;
};

}  // namespace engine
