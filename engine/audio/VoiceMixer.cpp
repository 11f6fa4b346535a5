/*
 * Mixes one looping or one-shot voice per source into a stereo buffer that another thread fills.
 * Transport calls only append to `staged_`, and `commit` replays them in call order on `voices_`
 * under the mutex. `render` then advances and sums the voices under that same mutex, marking the
 * ones that end, and the next `commit` removes them. Gains skip the staging and go straight to the
 * live voice.
 */
#include "engine/audio/VoiceMixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

void VoiceMixer::start(int source, AudioClipPtr clip, bool loop) {
    // The samples are made here, on the game thread, outside the lock the audio thread takes.
    if (clip) clip->pcm();
    staged_.push_back({Op::Start, source, std::move(clip), loop});
}

void VoiceMixer::pause(int source) { staged_.push_back({Op::Pause, source, nullptr, false}); }

void VoiceMixer::resume(int source) { staged_.push_back({Op::Resume, source, nullptr, false}); }

void VoiceMixer::stop(int source) { staged_.push_back({Op::Stop, source, nullptr, false}); }

void VoiceMixer::setGain(int source, float gain) {
    // Kept even when the source has no voice, since a later start reads its gain from here. A live
    // voice gets only a new `gain`; its `lastGain` stays, so the next render glides between the
    // two.
    gains_[source] = gain;
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = voices_.find(source);
    if (it != voices_.end()) it->second.gain = gain;
}

void VoiceMixer::commit() {
    // Clips let go here are freed after the lock, never on the audio thread.
    std::vector<AudioClipPtr> released;
    std::vector<Staged> staged;
    staged.swap(staged_);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Each operation looks its voice up afresh, so it sees the effect of earlier ones: a start
        // followed by a pause in one batch leaves the new voice paused at frame 0.
        for (Staged& s : staged) {
            auto it = voices_.find(s.source);
            switch (s.op) {
                case Op::Start: {
                    if (it != voices_.end()) released.push_back(std::move(it->second.clip));
                    auto gain = gains_.find(s.source);
                    Voice v;
                    v.clip = std::move(s.clip);
                    v.loop = s.loop;
                    // Both gains start equal, so a new voice begins at its set level and does not
                    // glide there from 1.
                    v.gain = v.lastGain = gain != gains_.end() ? gain->second : 1.0f;
                    // Fewer than two samples hold no stereo frame. Such a voice, or one without a
                    // clip, counts as finished and is removed by the sweep below, so `render` can
                    // rely on a clip with at least one frame.
                    v.finished = !v.clip || v.clip->pcm().size() < 2;
                    voices_[s.source] = std::move(v);
                    break;
                }
                case Op::Pause:
                    if (it != voices_.end()) it->second.paused = true;
                    break;
                case Op::Resume:
                    if (it != voices_.end()) it->second.paused = false;
                    break;
                case Op::Stop:
                    if (it != voices_.end()) {
                        released.push_back(std::move(it->second.clip));
                        voices_.erase(it);
                    }
                    break;
            }
        }
        for (auto it = voices_.begin(); it != voices_.end();) {
            if (it->second.finished) {
                released.push_back(std::move(it->second.clip));
                it = voices_.erase(it);
            } else {
                ++it;
            }
        }
    }
}

void VoiceMixer::render(int16_t* stereo, int frames) {
    if (frames <= 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    const size_t count = static_cast<size_t>(frames) * 2;
    if (mix_.size() < count) mix_.resize(count);
    std::fill(mix_.begin(), mix_.begin() + static_cast<std::ptrdiff_t>(count), 0.0f);
    for (auto& [source, v] : voices_) {
        if (v.finished || v.paused) {
            // Gain changes made while the voice is silent are taken over whole, so it resumes at
            // the new level without a glide.
            v.lastGain = v.gain;
            continue;
        }
        const std::vector<int16_t>& samples = v.clip->pcm();
        const size_t length = samples.size() / 2;
        // Going from gain 0 to 1 over 4 frames gives a step of 0.25 and gains 0.25, 0.5, 0.75 and
        // 1, so the last frame lands on the target.
        const float step = (v.gain - v.lastGain) / static_cast<float>(frames);
        for (int f = 0; f < frames; ++f) {
            if (v.frame >= length) {
                if (!v.loop) {
                    v.finished = true;
                    break;
                }
                v.frame = 0;
            }
            float g = v.lastGain + step * static_cast<float>(f + 1);
            mix_[2 * f] += g * samples[2 * v.frame];
            mix_[2 * f + 1] += g * samples[2 * v.frame + 1];
            ++v.frame;
        }
        // A clip that ends exactly with the buffer never reaches the check inside the loop, so it
        // is marked here instead of one buffer late.
        if (!v.loop && v.frame >= length) v.finished = true;
        v.lastGain = v.gain;
    }
    for (size_t i = 0; i < count; ++i) {
        // Clamping waits until all voices are summed, so opposite peaks can cancel first: 30000 +
        // 30000 - 40000 gives 20000. It also keeps the rounded value within int16_t.
        float sum = static_cast<float>(stereo[i]) + mix_[i];
        stereo[i] = static_cast<int16_t>(std::lround(std::clamp(sum, -32768.0f, 32767.0f)));
    }
}

std::vector<VoiceMixer::State> VoiceMixer::voices() const {
    std::vector<State> states;
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [source, v] : voices_)
        states.push_back({source, v.frame, v.paused, v.finished, v.gain});
    return states;
}

bool VoiceMixer::active(int source) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = voices_.find(source);
    return it != voices_.end() && !it->second.finished;
}

}  // namespace engine
