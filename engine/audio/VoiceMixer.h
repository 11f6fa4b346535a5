#pragma once
// The main clips of the audio sources, mixed sample by sample on the audio thread.

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

/// One voice per source plays that source's main clip. Transport changes (start, pause, resume,
/// stop) are staged by the game thread and take effect together at `commit`, once a frame: clips
/// started in one frame begin on the same sample, so loops of one length stay in step for good.
/// Gains take effect at once and glide across one rendered buffer, so fades do not click.
/// `render` is the only call made on the audio thread; it never frees a clip (commit does).
class VoiceMixer {
  public:
    /// A voice as the audio thread last left it.
    struct State {
        int source = 0;
        size_t frame = 0;  ///< next frame of the clip to sound
        bool paused = false;
        bool finished = false;  ///< a clip without loop that has played to its end
        float gain = 1.0f;
    };

    /// Starts `clip` from its beginning at the next commit, replacing the source's voice.
    void start(int source, AudioClipPtr clip, bool loop);
    void pause(int source);
    void resume(int source);
    void stop(int source);
    /// Linear gain of the source's voice (0 silent, not paused), now and for later starts.
    void setGain(int source, float gain);
    /// Applies the staged transport changes at once; drops finished voices. Game thread.
    void commit();

    /// Adds the voices into interleaved stereo samples, saturating. Audio thread.
    void render(int16_t* stereo, int frames);

    /// The voices after the last commit, read at one instant, ordered by source.
    std::vector<State> voices() const;
    /// True while the source has a voice that has not finished.
    bool active(int source) const;

  private:
    enum class Op { Start, Pause, Resume, Stop };
    struct Staged {
        Op op;
        int source;
        AudioClipPtr clip;
        bool loop;
    };
    struct Voice {
        AudioClipPtr clip;
        bool loop = false;
        size_t frame = 0;
        bool paused = false;
        bool finished = false;
        float gain = 1.0f;
        float lastGain = 1.0f;  ///< where the glide of the next buffer starts
    };

    std::vector<Staged> staged_;  // game thread only
    std::map<int, float> gains_;  // game thread only
    mutable std::mutex mutex_;    // guards voices_ and mix_
    std::map<int, Voice> voices_;
    std::vector<float> mix_;
};

}  // namespace engine
