/*
 * Turns each source's mute, volume and mixer group into SDL2_mixer volumes and voice gains. A play
 * records its source's settings in sources_ first; a one-shot then occupies an entry of channels_,
 * while a main clip goes to the voice mixer. Later changes of mute, volume or group level
 * recompute the gains from these tables. update has to run every frame, because it commits the
 * staged main clips and releases finished channels, unused chunks and silent sources.
 */
#include "engine/audio/SdlMixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioLibrary.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {

constexpr int kOneShotTag = 1;
constexpr float kSilentDecibels = -80.0f;
constexpr float kLoudestDecibels = 20.0f;

// The hook receives a size in bytes; a stereo frame of 16-bit samples takes 4, so 4096 bytes are
// 1024 frames.
void renderMains(void* mixer, Uint8* stream, int bytes) {
    static_cast<VoiceMixer*>(mixer)->render(reinterpret_cast<int16_t*>(stream), bytes / 4);
}

}  // namespace

// Never returns null. The constructor runs only once the device is open, since it allocates
// channels and hooks the output at once.
std::unique_ptr<AudioDevice> SdlMixerAudio::openOrSilent(std::string* whyNot) {
    std::string why;
    // SDL2_mixer has one output per process: the library, not the engine, knows whether it is
    // open (the program opens it from one thread).
    if (Mix_QuerySpec(nullptr, nullptr, nullptr) != 0) {
        why = "a sound device is already open";
    } else if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
    } else if (Mix_OpenAudioDevice(AudioLibrary::kRate, AUDIO_S16SYS, 2, kBufferFrames, nullptr,
                                   0) != 0) {
        // No format changes allowed: clips go to the device as they are.
        why = Mix_GetError();
        // Balances the successful init above; the error text is copied first, so shutting down
        // cannot replace it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    } else {
        if (whyNot) whyNot->clear();
        // The constructor is private, so make_unique cannot reach it.
        return std::unique_ptr<AudioDevice>(new SdlMixerAudio());
    }
    if (why.empty()) why = "unknown reason";
    if (whyNot) *whyNot = why;
    Log::shared().warning("AUDIO: no sound device (" + why + "); playing silence");
    return std::make_unique<SilentAudio>();
}

SdlMixerAudio::SdlMixerAudio() {
    Mix_AllocateChannels(kOneShotChannels);
    // Tags channels 0 to 31, so that Mix_GroupAvailable can look for a free one by the tag.
    Mix_GroupChannels(0, kOneShotChannels - 1, kOneShotTag);
    Mix_HookMusic(renderMains, &mains_);
}

SdlMixerAudio::~SdlMixerAudio() {
    // Unhooked under the mixer's lock: no render runs after this returns.
    Mix_HookMusic(nullptr, nullptr);
    // Channels stop before their chunks are freed, and the chunks go while chunks_ still owns the
    // samples they point into.
    Mix_HaltChannel(-1);
    for (auto& [clip, c] : chunks_) Mix_FreeChunk(c.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The negated test also turns NaN into silence. Levels above 20 dB count as 20: -20 dB gives 0.1,
// 0 dB gives 1, and 30 dB gives 10.
float SdlMixerAudio::gainOf(float decibels) {
    if (!(decibels > kSilentDecibels)) return 0.0f;
    return std::pow(10.0f, std::min(decibels, kLoudestDecibels) / 20.0f);
}

// Creates the source's entry if it has none. mainVolume is left alone, so a one-shot does not
// disturb the level of the main clip.
SdlMixerAudio::SourceState& SdlMixerAudio::note(int source, bool muted, const std::string& group) {
    SourceState& s = sources_[source];
    s.muted = muted;
    s.group = group;
    return s;
}

// A source without a group, or in a group whose level was never set, plays at full gain.
float SdlMixerAudio::groupGain(const std::string& group) const {
    if (group.empty()) return 1.0f;
    auto it = groups_.find(group);
    return it == groups_.end() ? 1.0f : gainOf(it->second);
}

void SdlMixerAudio::applyChannel(int channel) {
    const Channel& c = channels_[channel];
    const SourceState& s = sources_[c.source];
    // A scale of 0.5 in a group at -20 dB gives 128 * 0.5 * 0.1 = 6.4, so volume 6. A boosted
    // group can exceed the mixer's range, hence the clamp below.
    long volume = s.muted ? 0 : std::lround(MIX_MAX_VOLUME * c.scale * groupGain(s.group));
    Mix_Volume(channel, static_cast<int>(std::clamp<long>(volume, 0, MIX_MAX_VOLUME)));
}

void SdlMixerAudio::applyMain(int source) {
    const SourceState& s = sources_[source];
    // Negative volumes count as 0, but there is no upper limit here: volume 1 in a group at 20 dB
    // gives a gain of 10, and render saturates the sum.
    mains_.setGain(source, s.muted ? 0.0f : std::max(0.0f, s.mainVolume) * groupGain(s.group));
}

// One chunk per clip, shared by all channels that play it. Returns nullptr, after a warning, when
// the mixer cannot make one.
Mix_Chunk* SdlMixerAudio::chunkFor(const AudioClipPtr& clip) {
    auto it = chunks_.find(clip.get());
    if (it != chunks_.end()) return it->second.chunk;
    // The chunk points into the clip's samples (no copy); the cache keeps the clip alive.
    const std::vector<int16_t>& samples = clip->pcm();
    auto* bytes = reinterpret_cast<Uint8*>(const_cast<int16_t*>(samples.data()));
    Mix_Chunk* chunk =
        Mix_QuickLoad_RAW(bytes, static_cast<Uint32>(samples.size() * sizeof(int16_t)));
    if (!chunk) {
        Log::shared().warning("AUDIO: cannot play clip '" + clip->name + "': " + Mix_GetError());
        return nullptr;
    }
    chunks_[clip.get()] = {clip, chunk};
    return chunk;
}

void SdlMixerAudio::playOneShot(int source, const AudioClipPtr& clip, float volumeScale, bool muted,
                                const std::string& group) {
    note(source, muted, group);
    // Fewer than two samples is not even one stereo frame, as with the silent clips that stand in
    // for missing files.
    if (!clip || clip->pcm().size() < 2) return;
    int channel = Mix_GroupAvailable(kOneShotTag);
    if (channel < 0) return;  // every channel busy: this play is dropped
    Mix_Chunk* chunk = chunkFor(clip);
    if (!chunk) return;
    // Recorded only once a chunk exists, so a failed play leaves the channel's entry alone. The
    // volume is set before playback starts, because the channel still has that of its previous
    // play.
    channels_[channel] = {source, volumeScale, clip};
    applyChannel(channel);
    Mix_PlayChannel(channel, chunk, 0);
}

void SdlMixerAudio::playMain(int source, const AudioClipPtr& clip, bool loop, float volume,
                             bool muted, const std::string& group) {
    note(source, muted, group).mainVolume = volume;
    applyMain(source);
    mains_.start(source, clip, loop);
}

void SdlMixerAudio::pauseMain(int source) { mains_.pause(source); }

void SdlMixerAudio::resumeMain(int source) { mains_.resume(source); }

void SdlMixerAudio::stopMain(int source) { mains_.stop(source); }

void SdlMixerAudio::setMuted(int source, bool muted) {
    sources_[source].muted = muted;
    // Channels without a clip are skipped: their source number is left at its default.
    for (int ch = 0; ch < kOneShotChannels; ++ch)
        if (channels_[ch].clip && channels_[ch].source == source) applyChannel(ch);
    applyMain(source);
}

void SdlMixerAudio::setMainVolume(int source, float volume) {
    sources_[source].mainVolume = volume;
    applyMain(source);
}

void SdlMixerAudio::setGroupDecibels(const std::string& group, float decibels) {
    auto it = groups_.find(group);
    if (it != groups_.end() && it->second == decibels) return;
    // Stored before the loops, since both apply functions read the level back through groupGain.
    groups_[group] = decibels;
    for (int ch = 0; ch < kOneShotChannels; ++ch)
        if (channels_[ch].clip && sources_[channels_[ch].source].group == group) applyChannel(ch);
    for (const auto& [source, s] : sources_)
        if (s.group == group) applyMain(source);
}

// Returns the level as it was set, not as limited by gainOf: 30 dB reads back as 30.
float SdlMixerAudio::groupDecibels(const std::string& group) const {
    auto it = groups_.find(group);
    return it == groups_.end() ? 0.0f : it->second;
}

void SdlMixerAudio::update() {
    // Commit comes first: a main clip started this frame has no voice until then, and its source
    // would be forgotten below.
    mains_.commit();
    // Emptying finished channels drops their hold on the clips, which the use count below depends
    // on.
    for (int ch = 0; ch < kOneShotChannels; ++ch)
        if (channels_[ch].clip && !Mix_Playing(ch)) channels_[ch] = {};
    // A chunk only the cache still holds is not sounding (its channel would hold it too).
    for (auto it = chunks_.begin(); it != chunks_.end();) {
        if (it->second.clip.use_count() == 1) {
            // Freed before the erase, which may destroy the samples the chunk points into.
            Mix_FreeChunk(it->second.chunk);
            it = chunks_.erase(it);
        } else {
            ++it;
        }
    }
    // Every play brings its source's mute and group along, so a silent source is forgotten.
    std::erase_if(sources_, [&](const auto& entry) {
        if (mains_.active(entry.first)) return false;
        return std::none_of(channels_.begin(), channels_.end(),
                            [&](const Channel& c) { return c.clip && c.source == entry.first; });
    });
}

// Leaves out channels that ended since the last update. A volume of -1 asks the mixer for the
// current value without changing it.
std::vector<SdlMixerAudio::OneShot> SdlMixerAudio::oneShots() const {
    std::vector<OneShot> sounding;
    for (int ch = 0; ch < kOneShotChannels; ++ch)
        if (channels_[ch].clip && Mix_Playing(ch))
            sounding.push_back(
                {channels_[ch].source, channels_[ch].clip->name, Mix_Volume(ch, -1)});
    return sounding;
}

}  // namespace engine
