/*
 * Builds one tree of music objects: a mixer with three groups, a battle_master that is given the
 * mixer, four trigger volumes and a cue with a moving collider. All volumes hold a pointer to the
 * same battle_master. The cue gets references to the game manager and the volumes, and changes the
 * music by being moved from one volume to another.
 */
#include "scenes/LayeredMusic.h"

#include <string>

#include "engine/audio/components/AudioMixer.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "gameplay/GameManager.h"
#include "music/ForteCollider.h"
#include "music/MedCollider.h"
#include "music/SoftCollider.h"
#include "music/StopCollider.h"
#include "music/battle_master.h"
#include "scenes/MusicCue.h"

namespace {

// The volumes stand in a row far behind the playfield, where nothing of the 2D game reaches.
constexpr float kRowDepth = 1000.0f;
// Wider than a 2-unit volume and the 0.5-unit cue together, so the cue touches one volume at most.
// Slot 1 is centred at x = 10, slot 3 at x = 30.
constexpr float kSpacing = 10.0f;

template <class Trigger>
engine::Object& addVolume(engine::Object& parent, const std::string& name, int slot,
                          battle_master& music) {
    engine::Object& volume = parent.scene().create(name, &parent);
    // Local to the root, which supplies the depth; the cue later copies the resulting world
    // position.
    volume.setLocalPosition({slot * kSpacing, 0.0f, 0.0f});
    volume.add<engine::BoxCollider3D>().size = {2.0f, 2.0f, 2.0f};
    volume.add<Trigger>().battle_script = &music;
    return volume;
}

}  // namespace

void buildLayeredMusic(engine::Scene& scene, GameManager* gameManager) {
    engine::Object& root = scene.create("LayeredMusic");
    root.setPosition({0.0f, 0.0f, kRowDepth});
    auto& mixer = root.add<engine::AudioMixer>();
    for (const char* layer : {"soft", "med", "forte"}) mixer.addGroup(layer, layer);
    auto& music = root.add<battle_master>();
    music.battle_mixer = &mixer;

    auto& cue = scene.create("MusicCue", &root).add<MusicCue>();
    cue.gameManager = gameManager;
    cue.softVolume = &addVolume<SoftCollider>(root, "SoftCollider", 0, music);
    cue.medVolume = &addVolume<MedCollider>(root, "MedCollider", 1, music);
    cue.forteVolume = &addVolume<ForteCollider>(root, "ForteCollider", 2, music);
    cue.stopVolume = &addVolume<StopCollider>(root, "StopCollider", 3, music);
    auto& cueCollider = cue.object().add<engine::BoxCollider3D>();
    cueCollider.size = {0.5f, 0.5f, 0.5f};
    cueCollider.mover = true;
    // The cue starts in the soft volume: the music begins with the scene.
    cue.object().setPosition(cue.softVolume->position());
}
