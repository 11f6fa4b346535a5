/*
 * Renders the sound effects and music layers and saves them as WAV files in two subfolders,
 * creating those first. Names of the loops are collected while they are written, and that set then
 * decides which files in the loops folder survive.
 */
#include "ClipWriter.h"

#include <set>
#include <string>

#include "MusicLoops.h"
#include "SoundEffects.h"
#include "engine/io/Resources.h"

namespace synth {

namespace {

namespace fs = std::filesystem;

void write(const fs::path& path, const Signal& signal) {
    engine::Resources::writeAtomic(path.string(), signal.toWav().encode());
}

void removeOtherClips(const fs::path& folder, const std::set<std::string>& keep) {
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".wav" && !keep.count(entry.path().filename().string()))
            fs::remove(entry.path());
}

}  // namespace

void writeClips(const fs::path& resources) {
    fs::create_directories(resources / "sounds");
    fs::create_directories(resources / "loops");
    for (const auto& effect : SoundEffects::all())
        write(resources / "sounds" / (effect.name + ".wav"), effect.signal);
    std::set<std::string> loops;
    for (const auto& layer : MusicLoops::layers()) {
        loops.insert(layer.name + ".wav");
        write(resources / "loops" / (layer.name + ".wav"), layer.signal);
    }
    // Runs after the writes, so a failed write throws before an old loop is deleted. The sounds
    // folder is not pruned.
    removeOtherClips(resources / "loops", loops);
}

}  // namespace synth
