#pragma once
// The game's sound effects and music through one audio source, with the mute and music settings.

#include <string>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/prefs/CachedPref.h"

namespace engine {
class AudioSource;
}

namespace Brenvik {

/// One sound effect: its clip and the number of its plays currently counted as running.
struct Sound {
    engine::AudioClipPtr clip;
    /// Plays of this entry counted as running; 0 at rest.
    int simultaneousPlayCount = 0;
};

/// State of the music track.
enum class PlayingState : int32_t { Playing = 0, Paused = 1, Stopped = 2 };

/// Single-instance service on an object with an engine::AudioSource: the first one registers in
/// `Instance` and survives scene loads; a later copy removes its own object at once in its
/// creation step. Effects overlap as one-shots, at most `maxSimultaneousSounds` per entry; the
/// music is the source's main clip, so muting the source silences both.
class SoundManager : public engine::Component {
  public:
    static constexpr const char* MUTE_PREF_KEY = "MutePreference";
    static constexpr const char* MUSIC_PREF_KEY = "MusicPreference";
    static constexpr int MUTED = 1;
    static constexpr int UN_MUTED = 0;
    static constexpr int MUSIC_ON = 1;
    static constexpr int MUSIC_OFF = 0;

    /// The registered instance; empty when there is none.
    static const engine::Ref<SoundManager>& Instance() { return instance_; }
    /// Raised by ToggleMute with the new setting, when subscribed. Starts empty.
    static engine::Event<bool> MuteStatusChanged;
    /// Raised by ToggleMusic with the new setting, when subscribed. Starts empty.
    static engine::Event<bool> MusicStatusChanged;
    /// The notifications back to empty (tests).
    static void resetStatics();

    /// Plays of one entry that may run at once.
    int maxSimultaneousSounds = 7;
    Sound button;
    Sound passLevelWithStar;
    Sound passLevel;
    Sound hitNormalClock;
    Sound hitUnNormalClock;
    Sound gameOver;
    /// A shot fired (the play screen plays it when a bullet leaves the arrow).
    Sound shoot;

    /// Plays `sound` once, overlapping; with autoScaleVolume the n-th running play of the entry
    /// sounds at maxVolumeScale / n. The play counts until 70 % of the clip's length has passed.
    /// `sound` must be an entry of this manager (it outlives the play).
    void PlaySound(Sound& sound, bool autoScaleVolume, float maxVolumeScale);
    /// Plays `music.clip` as the main clip unless music is off.
    void PlayMusic(const Sound& music, bool loop);
    void PauseMusic();
    void ResumeMusic();
    void StopMusic();
    /// The mute and music settings of the store, read again only after a write to it (the
    /// music asks every frame); a write made straight into the store is seen at the next call.
    bool IsMuted() const;
    bool IsMusicOff() const;
    void ToggleMute();
    void ToggleMusic();
    /// The audio source on this object (looked up again when the cached one is gone).
    engine::AudioSource* AudioSource();
    PlayingState musicPlayingState() const { return musicState; }
    /// The field name of an entry of this manager ("button", ...), or "" for another Sound.
    std::string soundName(const Sound& sound) const;

  protected:
    void onCreate() override;
    void onStart() override;

  private:
    engine::Routine playRoutine(Sound* sound, bool autoScaleVolume, float maxVolumeScale);
    void emitSound(const Sound& sound, float volumeScale, bool played) const;

    engine::Ref<engine::AudioSource> _audioSource;
    PlayingState musicState = PlayingState::Stopped;
    engine::CachedPref mutePref_{MUTE_PREF_KEY, UN_MUTED};
    engine::CachedPref musicPref_{MUSIC_PREF_KEY, MUSIC_ON};
    static engine::Ref<SoundManager> instance_;
};

}  // namespace Brenvik
