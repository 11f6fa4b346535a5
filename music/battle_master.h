#pragma once
// One piece of music as three looping layers of rising intensity, cross-faded by selection.

#include <limits>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioMixer;
class AudioSource;
}  // namespace engine

/// Plays the clips of the resource folder "loops" (soft, medium, forte in the loader's order) on
/// three sources of its own object, always started together so that they stay in step, each
/// routed to its group of `battle_mixer`. A selection raises its layer at `fadein_speed` dB/s and,
/// once that layer is above -20 dB, lowers the others at `fadeout_speed` dB/s; a stop lowers them
/// all and stops each source below -70 dB. The player's sound and music settings, and a track of
/// the sound manager's own, mute the sources (they keep playing silently, so the layers stay in
/// step with the game).
class battle_master : public engine::Component {
  public:
    static constexpr float FULL = 0.0f;
    static constexpr float SILENT = -80.0f;
    static constexpr float STOP_THRESHOLD = -70.0f;
    static constexpr float CROSSFADE_THRESHOLD = -20.0f;
    /// The resource folder of the layers.
    static constexpr const char* LOOPS_FOLDER = "loops";

    /// Groups "soft", "med" and "forte", each exposing its level under the same name.
    engine::Ref<engine::AudioMixer> battle_mixer;
    float fadeout_speed = 15.0f;
    float fadein_speed = 25.0f;
    bool soft = false;
    bool med = false;
    bool forte = false;

    void Soft_OnClick();
    void Med_OnClick();
    void Forte_OnClick();
    /// Deselects every layer: the music fades out and stops.
    void Stop_OnClick();

    /// Current levels in decibels, soft, medium, forte.
    float softLevel() const { return audio_soft_vol; }
    float medLevel() const { return audio_med_vol; }
    float forteLevel() const { return audio_forte_vol; }
    bool firstRun() const { return first_run; }
    /// The source of layer 0 (soft), 1 (medium) or 2 (forte); empty before the start step.
    engine::AudioSource* layerSource(int layer) const;

  protected:
    void onStart() override;
    void onUpdate() override;

  private:
    void select(bool softLocal, bool medLocal, bool forteLocal, const char* name);
    void setLevels(float softLocal, float medLocal, float forteLocal);
    /// Writes the three levels to the mixer's parameters.
    void applyLevels();
    /// Starts the three sources from their beginning, soft, medium, forte.
    void startAll();
    bool anyPlaying() const;
    /// Raises `rising`; lowers each of `falling` once `rising` is above the cross-fade threshold.
    void crossFade(float& rising, float& fallingA, float& fallingB, float dt) const;
    /// Mutes the sources while the player has turned the sound or the music off.
    void followSettings();

    std::vector<engine::AudioClipPtr> AudioArray_loops;
    engine::Ref<engine::AudioSource> audio_loop1;
    engine::Ref<engine::AudioSource> audio_loop2;
    engine::Ref<engine::AudioSource> audio_loop3;
    float audio_soft_vol = 0.0f;
    float audio_med_vol = 0.0f;
    float audio_forte_vol = 0.0f;
    bool first_run = false;
    bool silenced_ = false;
    int levelIds_[3] = {-1, -1, -1};  ///< the mixer's parameters "soft", "med", "forte"
    bool levelIdsKnown_ = false;
    /// The levels last given to the mixer (NaN: none yet); only a change is passed on.
    float applied_[3] = {std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::quiet_NaN()};
};
