#pragma once
// Audio clips of the resource folders, loaded from WAV files.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

class Resources;

/// Clips are found under the resources folder by name without extension ("sounds/hit" is
/// Resources/sounds/hit.wav) and are named after their file ("hit"). A clip that is missing or
/// unreadable is logged once and comes back as a silent clip (no samples) of `fallbackLength`
/// seconds with that name, so a game without its sound files still runs and its play counts
/// still fall. Decoded clips are kept by the library: each run has its own
/// (`runtime.service<AudioLibrary>()`), and a program may set one library as the service of
/// several runs, on any threads.
class AudioLibrary {
  public:
    /// The rate of every loaded clip, in frames per second.
    static constexpr int kRate = 44100;

    AudioLibrary();
    ~AudioLibrary();
    AudioLibrary(const AudioLibrary&) = delete;
    AudioLibrary& operator=(const AudioLibrary&) = delete;

    AudioClipPtr load(const Resources& resources, const std::string& name,
                      float fallbackLength = 0.5f);
    /// Every clip of a resource folder ("loops"), sorted by file name. Files that are not
    /// ".wav" are passed over; a broken one is logged once and left out.
    std::vector<AudioClipPtr> loadFolder(const Resources& resources, const std::string& folder);
    /// Reads a 16-bit PCM WAV file (mono or stereo, any rate: converted to 44100 Hz stereo).
    /// Throws FileError naming the file on a bad or missing file.
    AudioClipPtr readWav(const std::string& path, const std::string& name);

  private:
    class ClipCache;
    std::unique_ptr<ClipCache> clips_;
};

}  // namespace engine
