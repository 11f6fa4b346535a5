#pragma once
// The audio output of a run: one-shot plays, one main clip per source, mute, mixer groups.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

/// The samples of a clip read from a file, made when a device first asks for them: a run that
/// sounds nothing (headless, the silent device) never converts its clips.
class ClipSamples {
  public:
    explicit ClipSamples(std::function<std::vector<int16_t>()> make) : make_(std::move(make)) {}
    /// The samples, made on the first call (from any thread; later calls wait for it).
    const std::vector<int16_t>& get() const {
        std::call_once(once_, [this] {
            samples_ = make_();
            make_ = nullptr;
        });
        return samples_;
    }

  private:
    mutable std::once_flag once_;
    mutable std::function<std::vector<int16_t>()> make_;
    mutable std::vector<int16_t> samples_;
};

/// Sound data; length in seconds is known without a device.
struct AudioClip {
    std::string name;
    float length = 0.0f;
    /// 16-bit signed stereo samples at 44100 Hz (empty for a clip known by name only), when
    /// given as they are.
    std::vector<int16_t> samples;
    /// The samples of a clip read from a file, made when first asked for; null: `samples`.
    std::shared_ptr<const ClipSamples> made = nullptr;

    /// The samples a device plays. A device asks on the game thread when a play starts, so the
    /// audio thread never makes them.
    const std::vector<int16_t>& pcm() const { return made ? made->get() : samples; }
};
using AudioClipPtr = std::shared_ptr<const AudioClip>;

/// What the audio backends do. `SilentAudio` records calls; the SDL2_mixer backend sounds them.
/// A source id names one audio source component; group names a mixer group ("" none).
class AudioDevice {
  public:
    virtual ~AudioDevice() = default;
    virtual void playOneShot(int source, const AudioClipPtr& clip, float volumeScale, bool muted,
                             const std::string& group) = 0;
    virtual void playMain(int source, const AudioClipPtr& clip, bool loop, float volume, bool muted,
                          const std::string& group) = 0;
    virtual void pauseMain(int source) = 0;
    virtual void resumeMain(int source) = 0;
    virtual void stopMain(int source) = 0;
    virtual void setMuted(int source, bool muted) = 0;
    virtual void setMainVolume(int source, float volume) = 0;
    /// A mixer group's exposed level in decibels (0 dB full, -80 dB silent).
    virtual void setGroupDecibels(const std::string& group, float decibels) = 0;
    virtual float groupDecibels(const std::string& group) const = 0;
    /// Called once per frame by the runner.
    virtual void update() {}
};

/// One recorded call of the silent device.
struct AudioPlay {
    std::string kind;  ///< "oneshot", "main", "pause", "resume", "stop", "mute"
    int source = 0;
    std::string clip;
    float volume = 1.0f;
    bool muted = false;
    bool loop = false;
    std::string group;  ///< mixer group of a "oneshot" or "main" play
};

/// Plays nothing and remembers the recent calls (tests, machines without a sound device). A long
/// run keeps its memory flat: past 2 * kKept calls the oldest are dropped down to kKept.
class SilentAudio : public AudioDevice {
  public:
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

    static constexpr size_t kKept = 1024;

    /// The recent calls, oldest first: at least the last kKept (all of them in a short run).
    const std::vector<AudioPlay>& plays() const { return plays_; }
    /// Every call since the start or the last clear, dropped ones included.
    size_t recorded() const { return recorded_; }
    void clear() {
        plays_.clear();
        recorded_ = 0;
    }

  private:
    void record(AudioPlay play);

    std::vector<AudioPlay> plays_;
    size_t recorded_ = 0;
    std::vector<std::pair<std::string, float>> groups_;
};

}  // namespace engine
