#include "engine/audio/AudioLibrary.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>

#include "engine/audio/WavFile.h"
#include "engine/io/Resources.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {

/// Logs a problem with a clip the first time only: a missing sound is played many times a game.
void warnOnce(const std::string& message) {
    static std::mutex mutex;
    static std::set<std::string> told;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!told.insert(message).second) return;
    }
    Log::shared().warning("AUDIO: " + message);
}

std::string stemOf(const std::string& name) { return std::filesystem::path(name).stem().string(); }

/// Interleaved stereo at the device rate; linear interpolation is enough for the synthesized
/// clips, which carry little above a quarter of their rate.
std::vector<int16_t> toDeviceFormat(const WavFile& wav) {
    const size_t in = wav.frames();
    const int rate = wav.sampleRate;
    const size_t out =
        rate == AudioLibrary::kRate
            ? in
            : static_cast<size_t>((uint64_t{in} * AudioLibrary::kRate + rate / 2) / rate);
    std::vector<int16_t> samples(out * 2);
    const int last = wav.channels - 1;
    for (size_t i = 0; i < out; ++i) {
        // Exact for the common ratios: positions are whole or half frames.
        uint64_t scaled = uint64_t{i} * rate;
        size_t i0 = static_cast<size_t>(scaled / AudioLibrary::kRate);
        double frac = static_cast<double>(scaled % AudioLibrary::kRate) / AudioLibrary::kRate;
        size_t i1 = std::min(i0 + 1, in - 1);
        for (int c = 0; c < 2; ++c) {
            int ch = std::min(c, last);
            double a = wav.samples[i0 * wav.channels + ch];
            double b = wav.samples[i1 * wav.channels + ch];
            samples[i * 2 + c] = static_cast<int16_t>(std::lround(a + (b - a) * frac));
        }
    }
    return samples;
}

/// Decoded clips are kept for the process: every session (and every level a check plays) asks
/// for the same few files. Reading a file is cheap beside decoding and resampling it, so a clip
/// is reused only for the very bytes it was made from (a file rewritten since is made again).
class ClipCache {
  public:
    static ClipCache& shared() {
        static ClipCache cache;
        return cache;
    }
    AudioClipPtr find(const std::string& key, const std::string& bytes) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = clips_.find(key);
        return it != clips_.end() && it->second.bytes == bytes ? it->second.clip : nullptr;
    }
    void keep(const std::string& key, std::string bytes, AudioClipPtr clip) {
        std::lock_guard<std::mutex> lock(mutex_);
        clips_[key] = {std::move(bytes), std::move(clip)};
    }

  private:
    struct Entry {
        std::string bytes;
        AudioClipPtr clip;
    };
    std::mutex mutex_;
    std::map<std::string, Entry> clips_;
};

}  // namespace

AudioClipPtr AudioLibrary::readWav(const std::string& path, const std::string& name) {
    std::string bytes = WavFile::readBytes(path);
    // A clip carries the name it was asked by, so the name is part of the key.
    const std::string key = path + '\n' + name;
    if (AudioClipPtr kept = ClipCache::shared().find(key, bytes)) return kept;
    WavFile wav = WavFile::decode(bytes, path);
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->samples = toDeviceFormat(wav);
    clip->length = static_cast<float>(static_cast<double>(clip->samples.size() / 2) / kRate);
    ClipCache::shared().keep(key, std::move(bytes), clip);
    return clip;
}

AudioClipPtr AudioLibrary::load(const Resources& resources, const std::string& name,
                                float fallbackLength) {
    std::string path = resources.resourcePath(name + ".wav");
    try {
        return readWav(path, stemOf(name));
    } catch (const FileError& e) {
        warnOnce(std::string(e.what()) + " (clip '" + name + "' plays as silence)");
    }
    auto silent = std::make_shared<AudioClip>();
    silent->name = stemOf(name);
    silent->length = fallbackLength;
    return silent;
}

std::vector<AudioClipPtr> AudioLibrary::loadFolder(const Resources& resources,
                                                   const std::string& folder) {
    std::vector<AudioClipPtr> clips;
    std::vector<std::string> paths;
    try {
        paths = resources.listFolder(folder);
    } catch (const FileError& e) {
        warnOnce(std::string(e.what()) + " (no clips in '" + folder + "')");
        return clips;
    }
    for (const std::string& path : paths) {
        std::filesystem::path file(path);
        if (file.extension() != ".wav") continue;
        try {
            clips.push_back(readWav(path, file.stem().string()));
        } catch (const FileError& e) {
            warnOnce(std::string(e.what()) + " (left out of '" + folder + "')");
        }
    }
    return clips;
}

}  // namespace engine
