#pragma once
// Audio clips of the resource folders, loaded from WAV files.

#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

class Resources;

/// Clips are found under the resources folder by name without extension ("sounds/hit" is
/// Resources/sounds/hit.wav). A clip that is missing or unreadable is logged once and comes back
/// as a silent clip of `fallbackLength` seconds with the same name, so a game without its sound
/// files still runs and its play counts still fall.
class AudioLibrary {
public:
    static AudioClipPtr load(const Resources& resources, const std::string& name, float fallbackLength = 0.5f);
    /// Every clip of a resource folder ("loops"), sorted by name.
    static std::vector<AudioClipPtr> loadFolder(const Resources& resources, const std::string& folder);
    /// Reads a 16-bit PCM WAV file (mono or stereo, any rate: converted to 44100 Hz stereo).
    /// Throws FileError naming the file on a bad or missing file.
    static AudioClipPtr readWav(const std::string& path, const std::string& name);
};

}  // namespace engine
