// Writes the game's synthesized sounds and music loops as WAV files into a resources folder.

#include <cstdio>
#include <exception>

#include "ClipWriter.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s RESOURCES_FOLDER\n", argv[0]);
        return 2;
    }
    try {
        synth::writeClips(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tickshot_synth: %s\n", e.what());
        return 1;
    }
    return 0;
}
