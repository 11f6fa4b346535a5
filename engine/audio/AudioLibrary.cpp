#include "engine/audio/AudioLibrary.h"

#include <sys/stat.h>

#include <cmath>
#include <ctime>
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

/// The mean of two samples rounded half away from zero, as lround rounds it.
int halfWay(int a, int b) {
    const int sum = a + b;
    return sum >= 0 ? (sum + 1) / 2 : -((1 - sum) / 2);
}

/// Frames of the clip at the device rate.
size_t deviceFrames(const WavFile& wav) {
    const size_t in = wav.frames();
    const int rate = wav.sampleRate;
    return rate == AudioLibrary::kRate
               ? in
               : static_cast<size_t>((uint64_t{in} * AudioLibrary::kRate + rate / 2) / rate);
}

/// Interleaved stereo at the device rate; linear interpolation is enough for the synthesized
/// clips, which carry little above a quarter of their rate. A clip at the device rate is taken
/// as it is, one at half of it (the synthesized loops) takes every input frame and the mean of
/// each two neighbours between, without floating point: the same samples as the general formula.
std::vector<int16_t> toDeviceFormat(const WavFile& wav) {
    const size_t in = wav.frames();
    const int rate = wav.sampleRate;
    const size_t out = deviceFrames(wav);
    std::vector<int16_t> samples(out * 2);
    const int last = wav.channels - 1;
    const size_t channels = static_cast<size_t>(wav.channels);
    auto at = [&](size_t frame, int c) {
        return static_cast<int>(
            wav.samples[frame * channels + static_cast<size_t>(std::min(c, last))]);
    };
    if (rate == AudioLibrary::kRate) {
        for (size_t j = 0; j < in; ++j)
            for (int c = 0; c < 2; ++c)
                samples[2 * j + static_cast<size_t>(c)] = static_cast<int16_t>(at(j, c));
        return samples;
    }
    if (2 * rate == AudioLibrary::kRate) {
        // Output frames 2j and 2j + 1 stand on input frame j and half-way to the next.
        for (size_t j = 0; j < in; ++j) {
            const size_t next = std::min(j + 1, in - 1);
            int16_t* const to = samples.data() + 4 * j;
            for (int c = 0; c < 2; ++c) {
                const int a = at(j, c);
                to[c] = static_cast<int16_t>(a);
                to[2 + c] = static_cast<int16_t>(halfWay(a, at(next, c)));
            }
        }
        return samples;
    }
    for (size_t i = 0; i < out; ++i) {
        // Exact for the common ratios: positions are whole or half frames.
        uint64_t scaled = uint64_t{i} * static_cast<uint64_t>(rate);
        size_t i0 = static_cast<size_t>(scaled / AudioLibrary::kRate);
        double frac = static_cast<double>(scaled % AudioLibrary::kRate) / AudioLibrary::kRate;
        size_t i1 = std::min(i0 + 1, in - 1);
        for (int c = 0; c < 2; ++c) {
            double a = at(i0, c);
            double b = at(i1, c);
            samples[i * 2 + static_cast<size_t>(c)] =
                static_cast<int16_t>(std::lround(a + (b - a) * frac));
        }
    }
    return samples;
}

/// What the file system says of a file: which file it is, its size and its times. A file
/// rewritten keeps none of these the same, except when the rewrite falls within the clock tick
/// of the stamp it replaces (same size, same times).
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec modified{};
    timespec changed{};
    bool operator==(const FileStamp& o) const {
        return device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
               changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

bool stampOf(const std::string& path, FileStamp& stamp) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    stamp = {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
    return true;
}

double seconds(const timespec& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace

/// Decoded clips are kept by the library: every session (and every level a check plays) asks
/// for the same few files. A kept clip is taken on its file's stamp alone once the stamp is
/// older than any clock tick a rewrite could share with it; until then (a file just written)
/// the file is read again and its bytes compared with those the clip was made from.
class AudioLibrary::ClipCache {
  public:
    AudioClipPtr get(const std::string& path, const std::string& name) {
        // A clip carries the name it was asked by, so the name is part of the key.
        const std::string key = path + '\n' + name;
        FileStamp stamp;
        const bool stamped = stampOf(path, stamp);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            auto it = clips_.find(key);
            if (stamped && it != clips_.end() && it->second.settled && it->second.stamp == stamp)
                return it->second.clip;
        }
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        std::string bytes = WavFile::readBytes(path);
        // Times at least this far in the past cannot share a tick with a rewrite to come.
        constexpr double kTick = 2.0;
        const bool settled = stamped && seconds(now) - seconds(stamp.modified) > kTick &&
                             seconds(now) - seconds(stamp.changed) > kTick;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            auto it = clips_.find(key);
            if (it != clips_.end() && it->second.bytes == bytes) {
                it->second.stamp = stamp;
                it->second.settled = settled;
                return it->second.clip;
            }
        }
        auto wav = std::make_shared<WavFile>(WavFile::decode(bytes, path));
        auto clip = std::make_shared<AudioClip>();
        clip->name = name;
        clip->length =
            static_cast<float>(static_cast<double>(deviceFrames(*wav)) / AudioLibrary::kRate);
        clip->made = std::make_shared<ClipSamples>([wav] { return toDeviceFormat(*wav); });
        std::lock_guard<std::mutex> lock(mutex_);
        clips_[key] = {stamp, settled, std::move(bytes), clip};
        return clip;
    }

  private:
    struct Entry {
        FileStamp stamp;
        bool settled = false;
        std::string bytes;
        AudioClipPtr clip;
    };
    std::mutex mutex_;
    std::map<std::string, Entry> clips_;
};

AudioLibrary::AudioLibrary() : clips_(std::make_unique<ClipCache>()) {}

AudioLibrary::~AudioLibrary() = default;

AudioClipPtr AudioLibrary::readWav(const std::string& path, const std::string& name) {
    return clips_->get(path, name);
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
