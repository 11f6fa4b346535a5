/*
 * Plays overlapping effects and one music track through a single audio source, and keeps the mute
 * and music choices in the preference store. PlaySound hands an entry to playRoutine, which counts
 * the play, starts a one-shot and stays suspended until the count may drop. The music methods move
 * musicState between playing, paused and stopped. Both toggles write the store before they touch
 * the source or notify listeners.
 */
#include "support/SoundManager.h"

#include "engine/audio/components/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"

namespace Brenvik {

engine::Ref<SoundManager> SoundManager::instance_;
engine::Event<bool> SoundManager::MuteStatusChanged;
engine::Event<bool> SoundManager::MusicStatusChanged;

namespace {

// Releases a play's count when the play ends, also when its routine is cut short (the object
// deactivated or removed), so an entry's count never stays raised.
struct PlayCount {
    Sound* sound;
    ~PlayCount() { sound->simultaneousPlayCount -= 1; }
};

}  // namespace

void SoundManager::resetStatics() {
    MuteStatusChanged.clear();
    MusicStatusChanged.clear();
}

void SoundManager::onCreate() {
    if (instance_) {
        scene().destroyImmediate(object());
        return;
    }
    instance_ = this;
    object().keepAcrossLoads();
}

void SoundManager::onStart() {
    // Carries the stored mute setting over to the source, which otherwise hears of it only at the
    // next ToggleMute.
    if (engine::AudioSource* source = AudioSource()) source->setMute(IsMuted());
}

engine::AudioSource* SoundManager::AudioSource() {
    // The cached reference reads as empty once the source is gone, which triggers a new lookup.
    // The result can still be null, so callers test it.
    if (!_audioSource) _audioSource = object().get<engine::AudioSource>();
    return _audioSource.get();
}

// Entries are recognised by address, not by content: a copy of button yields "".
std::string SoundManager::soundName(const Sound& sound) const {
    if (&sound == &button) return "button";
    if (&sound == &passLevelWithStar) return "passLevelWithStar";
    if (&sound == &passLevel) return "passLevel";
    if (&sound == &hitNormalClock) return "hitNormalClock";
    if (&sound == &hitUnNormalClock) return "hitUnNormalClock";
    if (&sound == &gameOver) return "gameOver";
    if (&sound == &shoot) return "shoot";
    return "";
}

void SoundManager::PlaySound(Sound& sound, bool autoScaleVolume, float maxVolumeScale) {
    // The play routine counts on the entry for 0.7 of its clip and outlives scene loads, so only
    // this manager's own entries are played (an entry held by a scene object could be gone).
    if (soundName(sound).empty()) return;
    startRoutine(playRoutine(&sound, autoScaleVolume, maxVolumeScale));
}

engine::Routine SoundManager::playRoutine(Sound* sound, bool autoScaleVolume,
                                          float maxVolumeScale) {
    // An entry without a clip plays nothing and counts nothing.
    if (!sound->clip || sound->simultaneousPlayCount >= maxSimultaneousSounds) {
        // A refused play is still reported, with volume 0 and played false.
        emitSound(*sound, 0.0f, false);
        co_return;
    }
    sound->simultaneousPlayCount += 1;
    // Built only after the count was raised, since its destructor takes one off on every way out
    // of the routine.
    PlayCount count{sound};
    float volumeScale = maxVolumeScale;
    // The count already includes this play. With maxVolumeScale 1 the first play sounds at 1, a
    // second overlapping one at 0.5 and a fourth at 0.25.
    if (autoScaleVolume && sound->simultaneousPlayCount >= 1)
        volumeScale = maxVolumeScale / static_cast<float>(sound->simultaneousPlayCount);
    if (engine::AudioSource* source = AudioSource()) source->playOneShot(sound->clip, volumeScale);
    emitSound(*sound, volumeScale, true);
    // A clip of 2 seconds holds its count for 1.4 seconds, so a new play can be admitted while the
    // tail of an older one still sounds.
    engine::Seconds wait{0.7 * static_cast<double>(sound->clip->length)};
    co_await wait;
}

void SoundManager::emitSound(const Sound& sound, float volumeScale, bool played) const {
    auto& telemetry = runtime().telemetry();
    if (telemetry.enabled())
        telemetry.emit(
            "sound",
            {{"name", soundName(sound)}, {"volumeScale", volumeScale}, {"played", played}});
}

void SoundManager::PlayMusic(const Sound& music, bool loop) {
    // A refused call leaves musicState as it was, so switching music on later does not start the
    // track asked for here.
    if (IsMusicOff()) return;
    engine::AudioSource* source = AudioSource();
    if (!source) return;
    source->clip = music.clip;
    source->loop = loop;
    source->play();
    musicState = PlayingState::Playing;
}

void SoundManager::PauseMusic() {
    // Only a playing track becomes Paused. A stopped one stays Stopped, so ResumeMusic cannot
    // bring it back.
    if (musicState != PlayingState::Playing) return;
    if (engine::AudioSource* source = AudioSource()) source->pause();
    musicState = PlayingState::Paused;
}

void SoundManager::ResumeMusic() {
    if (musicState != PlayingState::Paused) return;
    if (engine::AudioSource* source = AudioSource()) source->unPause();
    musicState = PlayingState::Playing;
}

void SoundManager::StopMusic() {
    if (engine::AudioSource* source = AudioSource()) source->stop();
    musicState = PlayingState::Stopped;
}

bool SoundManager::IsMuted() const { return mutePref_.get(runtime().prefs()) == MUTED; }

bool SoundManager::IsMusicOff() const { return musicPref_.get(runtime().prefs()) == MUSIC_OFF; }

void SoundManager::ToggleMute() {
    // Read before the write, because IsMuted() gives the new setting afterwards and the last line
    // still needs the old one.
    const bool muted = IsMuted();
    engine::Prefs& prefs = runtime().prefs();
    if (muted) {
        prefs.setInt(MUTE_PREF_KEY, UN_MUTED);
        if (!MuteStatusChanged.empty()) MuteStatusChanged.invoke(false);
    } else {
        prefs.setInt(MUTE_PREF_KEY, MUTED);
        if (!MuteStatusChanged.empty()) MuteStatusChanged.invoke(true);
    }
    if (engine::AudioSource* source = AudioSource()) source->setMute(!muted);
}

void SoundManager::ToggleMusic() {
    engine::Prefs& prefs = runtime().prefs();
    if (IsMusicOff()) {
        prefs.setInt(MUSIC_PREF_KEY, MUSIC_ON);
        // A track paused through PauseMusic resumes here as well, since both kinds of pause leave
        // the same state. Stopped music stays silent. musicState moves before the event, so
        // listeners already see the new state.
        if (musicState == PlayingState::Paused) ResumeMusic();
        if (!MusicStatusChanged.empty()) MusicStatusChanged.invoke(true);
    } else {
        prefs.setInt(MUSIC_PREF_KEY, MUSIC_OFF);
        if (musicState == PlayingState::Playing) PauseMusic();
        if (!MusicStatusChanged.empty()) MusicStatusChanged.invoke(false);
    }
}

}  // namespace Brenvik
