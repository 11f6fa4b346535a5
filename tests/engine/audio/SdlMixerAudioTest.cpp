/*
 * Drives the SDL2_mixer device on the dummy driver, where one-shots occupy a fixed number of
 * channels with whole-number volumes and main clips are voices with a float gain. The tests call
 * update() before they expect starts, pauses and stops of main clips to show, while mutes and
 * group levels are read back without it. Most tests use the fixture's device directly, and one
 * moves it into a Runtime to go through a source component. The fallback test has no fixture,
 * since it needs a driver name that fails.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>

#include "engine/audio/SdlMixerAudio.h"
#include "engine/audio/components/AudioSource.h"
#include "engine/core/Runtime.h"
#include "tests/testkit/AudioTestSupport.h"

namespace {

using namespace audio_test;
using engine::AudioClip;
using engine::AudioClipPtr;
using engine::AudioDevice;
using engine::SdlMixerAudio;
using engine::SilentAudio;

/// Long enough that nothing started in a test ends before the test does.
AudioClipPtr longClip(const std::string& name) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    // The samples are zeros but they exist, so the clip takes a channel like any audible one.
    clip->samples.assign(size_t{20} * 44100 * 2, 0);
    clip->length = 20.0f;
    return clip;
}

/// The voice of a source, copied out of a snapshot.
std::optional<engine::VoiceMixer::State> mainOf(const std::vector<engine::VoiceMixer::State>& mains,
                                                int source) {
    // Returning a copy lets callers pass the temporary result of mains() and keep the answer after
    // it is gone.
    for (const auto& m : mains)
        if (m.source == source) return m;
    return std::nullopt;
}

/// The SDL2_mixer device on the dummy driver, as on a machine without sound hardware.
class SdlAudio : public ::testing::Test {
  protected:
    void SetUp() override {
        // Filled in beforehand so that the check for an empty string proves a successful open
        // clears the reason.
        std::string why = "not asked";
        device = SdlMixerAudio::openOrSilent(&why);
        mixer = dynamic_cast<SdlMixerAudio*>(device.get());
        // A fatal failure in SetUp makes the test body be skipped, so the tests can use mixer
        // without a null check.
        ASSERT_NE(mixer, nullptr) << why;
        EXPECT_EQ(why, "");
    }

    // Declared before the device: the variable is set before SetUp opens it, and the guard is
    // destroyed only after the device, as members go in reverse order.
    EnvGuard driver{"SDL_AUDIODRIVER", "dummy"};
    std::unique_ptr<AudioDevice> device;
    // Not an owner. It stays usable when a test moves the device elsewhere, but only as long as
    // the new owner keeps it.
    SdlMixerAudio* mixer = nullptr;
    AudioClipPtr clip = longClip("long");
};

TEST_F(SdlAudio, OneShotsTakeFreeChannelsAndAreDroppedWhenAllAreBusy) {
    // Asks for eight sounds more than there are channels; the extra ones must vanish without an
    // error.
    for (int i = 0; i < SdlMixerAudio::kOneShotChannels + 8; ++i)
        mixer->playOneShot(1 + i % 3, clip, 1.0f, false, "");
    mixer->update();
    auto sounding = mixer->oneShots();
    EXPECT_EQ(sounding.size(), static_cast<size_t>(SdlMixerAudio::kOneShotChannels));
    for (const auto& s : sounding) EXPECT_EQ(s.clip, "long");

    // Clips with nothing to sound take no channel.
    auto silent = std::make_shared<AudioClip>();
    // A length without samples still counts as nothing to sound.
    silent->length = 0.5f;
    mixer->playOneShot(4, silent, 1.0f, false, "");
    mixer->playOneShot(4, nullptr, 1.0f, false, "");
    EXPECT_EQ(mixer->oneShots().size(), static_cast<size_t>(SdlMixerAudio::kOneShotChannels));
}

TEST_F(SdlAudio, MuteSilencesASourceWithoutStoppingIt) {
    mixer->playOneShot(1, clip, 1.0f, false, "");
    mixer->playOneShot(2, clip, 0.5f, false, "");
    mixer->playOneShot(3, clip, 1.0f, true, "");
    mixer->playMain(1, clip, true, 0.8f, false, "");
    mixer->update();
    auto volumes = [&] {
        // Keyed by source, so it shows one volume for each; a second one-shot of the same source
        // would overwrite the first.
        std::map<int, int> bySource;
        for (const auto& s : mixer->oneShots()) bySource[s.source] = s.volume;
        return bySource;
    };
    // Full volume is 128, so 0.5 gives 64. Source 3 started muted and still holds its channel, at
    // volume 0.
    EXPECT_EQ(volumes(), (std::map<int, int>{{1, 128}, {2, 64}, {3, 0}}));

    mixer->setMuted(1, true);
    EXPECT_EQ(volumes(), (std::map<int, int>{{1, 0}, {2, 64}, {3, 0}}));
    auto main = mainOf(mixer->mains(), 1);
    ASSERT_TRUE(main.has_value());
    EXPECT_FLOAT_EQ(main->gain, 0.0f);
    // Mute only takes the gain to 0; the voice isn't paused and so keeps its place in the music.
    EXPECT_FALSE(main->paused);

    mixer->setMuted(1, false);
    mixer->setMuted(3, false);
    // Source 3 never sounded at its own volume before. Getting 128 now means the device kept that
    // volume while the source was muted.
    EXPECT_EQ(volumes(), (std::map<int, int>{{1, 128}, {2, 64}, {3, 128}}));
    EXPECT_FLOAT_EQ(mainOf(mixer->mains(), 1).value().gain, 0.8f);
}

TEST_F(SdlAudio, GroupLevelsInDecibelsScaleTheirSourcesOnly) {
    struct Case {
        float decibels;
        int volume;
        float gain;
    };
    // The gain is 10^(dB/20) and the channel volume is 128 times that, rounded: -20 dB gives 12.8,
    // so 13, and -40 dB gives 1.28, so 1. From -80 dB down the expected result is silence.
    const Case cases[] = {
        {0.0f, 128, 1.0f}, {-6.0206f, 64, 0.5f}, {-20.0f, 13, 0.1f},
        {-80.0f, 0, 0.0f}, {-95.0f, 0, 0.0f},    {-40.0f, 1, 0.01f},
    };
    const char* groups[] = {"soft", "med", "forte"};
    // Source 2 is the one in "med". Sources 1 and 3 must stay at full level through every row.
    for (int i = 0; i < 3; ++i) {
        mixer->playMain(i + 1, clip, true, 1.0f, false, groups[i]);
        mixer->playOneShot(i + 1, clip, 1.0f, false, groups[i]);
    }
    mixer->update();
    for (const Case& c : cases) {
        mixer->setGroupDecibels("med", c.decibels);
        EXPECT_FLOAT_EQ(mixer->groupDecibels("med"), c.decibels);
        EXPECT_NEAR(SdlMixerAudio::gainOf(c.decibels), c.gain, 1e-4);
        auto mains = mixer->mains();
        EXPECT_NEAR(mainOf(mains, 2).value().gain, c.gain, 1e-4) << c.decibels;
        EXPECT_FLOAT_EQ(mainOf(mains, 1).value().gain, 1.0f) << c.decibels;
        EXPECT_FLOAT_EQ(mainOf(mains, 3).value().gain, 1.0f) << c.decibels;
        for (const auto& s : mixer->oneShots())
            EXPECT_EQ(s.volume, s.source == 2 ? c.volume : 128) << c.decibels;
    }
    // A group without a level of its own reads as 0 dB, which is a gain of 1.
    EXPECT_FLOAT_EQ(mixer->groupDecibels("never set"), 0.0f);
}

TEST_F(SdlAudio, LayersStartedInOneFrameSoundTogether) {
    for (int source : {1, 2, 3}) mixer->playMain(source, clip, true, 1.0f, false, "");
    // Nothing sounds before the frame ends; then all three at once.
    EXPECT_TRUE(mixer->mains().empty());
    // The update applies the waiting starts together, which is what puts the three voices on the
    // same frame.
    mixer->update();
    auto mains = mixer->mains();
    ASSERT_EQ(mains.size(), 3u);
    for (const auto& m : mains) {
        EXPECT_EQ(m.frame, mains[0].frame);
        EXPECT_FALSE(m.paused);
    }
    // Pauses wait for the update as well. Applied one by one, they could catch the layers at
    // different frames and break their step.
    for (int source : {1, 2, 3}) mixer->pauseMain(source);
    mixer->update();
    mains = mixer->mains();
    for (const auto& m : mains) {
        EXPECT_TRUE(m.paused);
        EXPECT_EQ(m.frame, mains[0].frame);
    }
    mixer->stopMain(2);
    mixer->update();
    EXPECT_EQ(mixer->mains().size(), 2u);
}

TEST_F(SdlAudio, AnotherOpenWhileOneIsOpenIsSilent) {
    std::string why;
    LogCapture log;
    // The fixture's device is still open here, and only one can be open at a time.
    auto second = SdlMixerAudio::openOrSilent(&why);
    EXPECT_NE(dynamic_cast<SilentAudio*>(second.get()), nullptr);
    EXPECT_EQ(why, "a sound device is already open");
    EXPECT_EQ(log.lines.size(), 1u);

    // Once closed, the device opens again.
    device.reset();
    // The fixture's mixer pointer dangles after the reset, so only the new device is used from
    // here on.
    auto again = SdlMixerAudio::openOrSilent(&why);
    EXPECT_NE(dynamic_cast<SdlMixerAudio*>(again.get()), nullptr) << why;
}

TEST_F(SdlAudio, SourcesPlayThroughTheFrameLoop) {
    engine::Runtime rt;
    // This leaves the fixture's device pointer null; the raw mixer pointer still refers to the
    // object, which the runtime now owns.
    rt.setAudio(std::move(device));
    auto* audio = mixer;
    engine::Object& speaker = rt.scene().create("speaker");
    auto& source = speaker.add<engine::AudioSource>();
    source.clip = clip;
    source.loop = true;
    source.outputGroup = "med";
    source.volume = 0.5f;
    source.play();
    source.playOneShot(clip, 0.5f);
    rt.step(1.0f / 60);
    auto main = mainOf(audio->mains(), source.id());
    ASSERT_TRUE(main.has_value());
    EXPECT_FLOAT_EQ(main->gain, 0.5f);
    ASSERT_EQ(audio->oneShots().size(), 1u);
    // Source volume, one-shot scale and full volume multiply: 0.5 * 0.5 * 128 = 32.
    EXPECT_EQ(audio->oneShots()[0].volume, 32);

    rt.audio().setGroupDecibels("med", -6.0206f);
    source.setMute(true);
    // Mute wins over the group level, and neither change needs a step to take effect.
    EXPECT_FLOAT_EQ(mainOf(audio->mains(), source.id()).value().gain, 0.0f);
    EXPECT_EQ(audio->oneShots()[0].volume, 0);
    source.setMute(false);
    // The group level set during the mute shows now: 0.5 * 0.5 = 0.25 for the main clip, and half
    // of 32, so 16, for the one-shot.
    EXPECT_NEAR(mainOf(audio->mains(), source.id()).value().gain, 0.25f, 1e-4);
    EXPECT_EQ(audio->oneShots()[0].volume, 16);

    source.pause();
    rt.step(1.0f / 60);
    EXPECT_TRUE(mainOf(audio->mains(), source.id()).value().paused);
    source.unPause();
    rt.step(1.0f / 60);
    EXPECT_FALSE(mainOf(audio->mains(), source.id()).value().paused);

    // Removing the object stops its music.
    rt.scene().destroy(speaker);
    rt.step(1.0f / 60);
    // The second step leaves room for a stop that was queued in one frame to be applied at the end
    // of the next.
    rt.step(1.0f / 60);
    EXPECT_TRUE(audio->mains().empty());
}

TEST(SdlAudioFallback, NoDeviceGivesSilenceWithOneLogLine) {
    EnvGuard driver("SDL_AUDIODRIVER", "no-such-driver");
    LogCapture log;
    std::string why;
    auto device = SdlMixerAudio::openOrSilent(&why);
    EXPECT_NE(dynamic_cast<SilentAudio*>(device.get()), nullptr);
    EXPECT_FALSE(why.empty());
    // The failure is logged once, and that line repeats the same reason the caller receives.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("AUDIO: no sound device (" + why + "); playing silence"),
              std::string::npos)
        << log.lines[0];

    // With a driver that exists the same call opens the device.
    EnvGuard dummy("SDL_AUDIODRIVER", "dummy");
    auto real = SdlMixerAudio::openOrSilent(&why);
    EXPECT_NE(dynamic_cast<SdlMixerAudio*>(real.get()), nullptr) << why;
}

}  // namespace
