// The page's sounds and music, synthesized in a worker while the game itself loads: the same
// code that makes them for the desktop build, writing into the worker's own file system, whose
// clips sound-worker.js then hands to the page.

#include <emscripten.h>

#include <exception>

#include "ClipWriter.h"

int main() {
    double start = emscripten_get_now();
    try {
        synth::writeClips("/clips");
    } catch (const std::exception& e) {
        EM_ASM({ tickshotFailed(UTF8ToString($0)); }, e.what());
        return 1;
    }
    EM_ASM({ tickshotPostClips('/clips', $0); }, emscripten_get_now() - start);
    return 0;
}
