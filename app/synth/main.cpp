// Writes the game's synthesized sounds and music loops as WAV files into a resources folder.

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "MusicLoops.h"
#include "SoundEffects.h"
#include "engine/io/Resources.h"

namespace {

namespace fs = std::filesystem;

void write(const fs::path& path, const synth::Signal& signal) {
    engine::Resources::writeAtomic(path.string(), signal.toWav().encode());
}

/// The folder holds generated files only: clips left from an older build would be loaded too.
void removeOtherClips(const fs::path& folder, const std::set<std::string>& keep) {
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".wav" && !keep.count(entry.path().filename().string()))
            fs::remove(entry.path());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s RESOURCES_FOLDER\n", argv[0]);
        return 2;
    }
    try {
        const fs::path resources(argv[1]);
        fs::create_directories(resources / "sounds");
        fs::create_directories(resources / "loops");
        for (const auto& effect : synth::SoundEffects::all())
            write(resources / "sounds" / (effect.name + ".wav"), effect.signal);
        std::set<std::string> loops;
        for (const auto& layer : synth::MusicLoops::layers()) {
            loops.insert(layer.name + ".wav");
            write(resources / "loops" / (layer.name + ".wav"), layer.signal);
        }
        removeOtherClips(resources / "loops", loops);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tickshot_synth: %s\n", e.what());
        return 1;
    }
    return 0;
}
