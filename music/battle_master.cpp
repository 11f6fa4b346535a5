/*
 * Plays three looping music layers together and moves between them by fading their mixer levels.
 * The click methods set one of soft, med and forte, or none; onUpdate then fades towards that
 * choice frame by frame and stops the sources once a stop has faded out. first_run tells a click
 * that it may start the layers at once at their final levels instead of fading. Muting follows the
 * sound settings separately and leaves choice and levels alone.
 */
#include "music/battle_master.h"

#include <string>

#include "engine/audio/AudioLibrary.h"
#include "engine/audio/components/AudioMixer.h"
#include "engine/audio/components/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/Log.h"
#include "support/SoundManager.h"

namespace {

void emitSources(engine::Runtime& runtime, bool playing) {
    if (runtime.telemetry().enabled())
        runtime.telemetry().emit("musicSources", {{"playing", playing}});
}

}  // namespace

// Layer order is soft, med, forte, the same as in `groups`, levelIds_ and applied_. The result may
// also be null for a layer whose source is not there yet.
engine::AudioSource* battle_master::layerSource(int layer) const {
    switch (layer) {
        case 0:
            return audio_loop1.get();
        case 1:
            return audio_loop2.get();
        case 2:
            return audio_loop3.get();
        default:
            return nullptr;
    }
}

void battle_master::onStart() {
    first_run = false;
    audio_loop1 = &object().add<engine::AudioSource>();
    audio_loop2 = &object().add<engine::AudioSource>();
    audio_loop3 = &object().add<engine::AudioSource>();
    const char* groups[] = {"soft", "med", "forte"};
    AudioArray_loops =
        runtime().service<engine::AudioLibrary>().loadFolder(runtime().resources(), LOOPS_FOLDER);
    if (AudioArray_loops.size() < 3)
        engine::Log::shared().warning("MUSIC: the resource folder '" + std::string(LOOPS_FOLDER) +
                                      "' holds " + std::to_string(AudioArray_loops.size()) +
                                      " clips of 3; the layers without one are silent");
    // A clip goes to the layer of its position in the loaded folder, so the folder's order decides
    // which clip is soft, med or forte.
    for (int layer = 0; layer < 3; ++layer) {
        engine::AudioSource* source = layerSource(layer);
        if (battle_mixer) {
            std::vector<std::string> matches = battle_mixer->findMatchingGroups(groups[layer]);
            if (!matches.empty()) source->outputGroup = matches.front();
        }
        if (static_cast<size_t>(layer) < AudioArray_loops.size())
            source->clip = AudioArray_loops[static_cast<size_t>(layer)];
        source->loop = true;
    }
    // Matches the newly added sources, so a mute setting already on counts as a change in
    // followSettings and reaches them.
    silenced_ = false;
    followSettings();
}

// Changes only the choice, not the levels, so a click while music plays leads to a fade in
// onUpdate and not to a jump. Each caller passes at most one true.
void battle_master::select(bool softLocal, bool medLocal, bool forteLocal, const char* name) {
    soft = softLocal;
    med = medLocal;
    forte = forteLocal;
    if (runtime().telemetry().enabled()) runtime().telemetry().emit("music", {{"select", name}});
}

void battle_master::setLevels(float softLocal, float medLocal, float forteLocal) {
    audio_soft_vol = softLocal;
    audio_med_vol = medLocal;
    audio_forte_vol = forteLocal;
}

void battle_master::applyLevels() {
    if (!battle_mixer) return;
    // Every frame: the parameters are named once, and a level is passed on when it changed.
    if (!levelIdsKnown_) {
        levelIds_[0] = battle_mixer->parameterId("soft");
        levelIds_[1] = battle_mixer->parameterId("med");
        levelIds_[2] = battle_mixer->parameterId("forte");
        levelIdsKnown_ = true;
    }
    // In the order of levelIds_. Without a mixer the levels still move in the fields but are sent
    // nowhere.
    const float levels[3] = {audio_soft_vol, audio_med_vol, audio_forte_vol};
    for (int i = 0; i < 3; ++i)
        if (!(levels[i] == applied_[i])) {
            battle_mixer->setFloat(levelIds_[i], levels[i]);
            applied_[i] = levels[i];
        }
}

void battle_master::startAll() {
    // The chosen levels reach the mixer before the sources start, so the first buffer they
    // play is already mixed at them (not at the levels the mixer held before: a burst).
    applyLevels();
    // All three start together, also the silent ones, so a later change of layer only has to move
    // levels.
    for (int layer = 0; layer < 3; ++layer)
        if (engine::AudioSource* source = layerSource(layer)) source->play();
    emitSources(runtime(), true);
}

bool battle_master::anyPlaying() const {
    for (int layer = 0; layer < 3; ++layer)
        if (engine::AudioSource* source = layerSource(layer); source && source->isPlaying())
            return true;
    return false;
}

void battle_master::Soft_OnClick() {
    select(true, false, false, "soft");
    if (first_run) {
        setLevels(FULL, SILENT, SILENT);
        startAll();
        first_run = false;
    }
}

void battle_master::Med_OnClick() {
    select(false, true, false, "med");
    if (first_run) {
        setLevels(SILENT, FULL, SILENT);
        startAll();
        first_run = false;
    }
}

void battle_master::Forte_OnClick() {
    select(false, false, true, "forte");
    if (first_run) {
        setLevels(SILENT, SILENT, FULL);
        startAll();
        first_run = false;
    }
}

void battle_master::Stop_OnClick() { select(false, false, false, "stop"); }

// The chosen layer rises first; the other two begin to fall only once it is above
// CROSSFADE_THRESHOLD, so the music does not dip in between. Nothing is clamped: a level can end
// up to one step beyond FULL or SILENT.
void battle_master::crossFade(float& rising, float& fallingA, float& fallingB, float dt) const {
    if (rising < FULL) rising += fadein_speed * dt;
    for (float* falling : {&fallingA, &fallingB})
        if (*falling > SILENT && rising > CROSSFADE_THRESHOLD) *falling -= fadeout_speed * dt;
}

void battle_master::followSettings() {
    Brenvik::SoundManager* sound = Brenvik::SoundManager::Instance().get();
    // One music at a time: a track of the sound manager's own silences the layers.
    const bool silenced = sound && (sound->IsMuted() || sound->IsMusicOff() ||
                                    sound->musicPlayingState() == Brenvik::PlayingState::Playing);
    // Sources are touched only when the state changes. They are muted and not stopped, so the
    // fades go on underneath. Without a sound manager the layers are heard.
    if (silenced == silenced_) return;
    silenced_ = silenced;
    for (int layer = 0; layer < 3; ++layer)
        if (engine::AudioSource* source = layerSource(layer)) source->setMute(silenced);
}

void battle_master::onUpdate() {
    if (!audio_loop1 || !audio_loop2 || !audio_loop3) return;
    followSettings();
    const float dt = time().deltaTime();

    // Sends the levels the last frame's fade left; those computed below reach the mixer in the
    // next frame, except on a start, where startAll sends them itself.
    applyLevels();

    // Covers a choice made while nothing plays and first_run is false, as after onStart: the
    // layers start at their final levels without a fade.
    if (!anyPlaying() && (soft || med || forte)) {
        if (soft) setLevels(FULL, SILENT, SILENT);
        if (med) setLevels(SILENT, FULL, SILENT);
        if (forte) setLevels(SILENT, SILENT, FULL);
        startAll();
    }

    if (soft) crossFade(audio_soft_vol, audio_med_vol, audio_forte_vol, dt);
    if (med) crossFade(audio_med_vol, audio_soft_vol, audio_forte_vol, dt);
    if (forte) crossFade(audio_forte_vol, audio_med_vol, audio_soft_vol, dt);

    // With no choice all layers fall at once, without the threshold wait of crossFade.
    if (!soft && !med && !forte) {
        // Taken before the loop, so the end of the music is reported once, in the frame the last
        // source stops.
        const bool wasPlaying = anyPlaying();
        struct Layer {
            float* level;
            engine::AudioSource* source;
        };
        for (Layer layer :
             {Layer{&audio_forte_vol, audio_loop3.get()}, Layer{&audio_med_vol, audio_loop2.get()},
              Layer{&audio_soft_vol, audio_loop1.get()}}) {
            if (*layer.level > SILENT) *layer.level -= fadeout_speed * dt;
            if (*layer.level < STOP_THRESHOLD) {
                // A stopped source is left alone: stopping it again would change nothing.
                if (layer.source->isPlaying()) layer.source->stop();
                // One layer below STOP_THRESHOLD is enough: a click from then on starts at full
                // level even while another layer is still fading.
                first_run = true;
            }
        }
        if (wasPlaying && !anyPlaying()) emitSources(runtime(), false);
    }
}
