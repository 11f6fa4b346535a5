/*
 * Checks the mixer first as a table of named groups that passes decibel levels on to the runtime's
 * audio, then as the volume control of sources that play on an SDL2_mixer device. The first test
 * reads levels back through rt.audio(). The second opens the device, hands it to the runtime, adds
 * the groups before any source is routed to them, and reads frame and gain from the device itself.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/SdlMixerAudio.h"
#include "engine/audio/components/AudioMixer.h"
#include "engine/audio/components/AudioSource.h"
#include "engine/core/Runtime.h"
#include "tests/testkit/AudioTestSupport.h"

namespace {

using namespace audio_test;

// A constant non-zero signal, so one clip can feed several layers. Starting the product with
// size_t keeps the count, 882000, in that type.
engine::AudioClipPtr loopClip() {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = "loop";
    clip->samples.assign(size_t{10} * 44100 * 2, 1000);
    clip->length = 10.0f;
    return clip;
}

TEST(AudioMixer, GroupsMatchByNameAndOnlyExposedParametersAreWritten) {
    engine::Runtime rt;
    auto& mixer = rt.scene().create("mixer").add<engine::AudioMixer>();
    mixer.addGroup("Master/soft", "soft");
    mixer.addGroup("Master/med", "med");
    mixer.addGroup("Master/soft echo", "");
    // A group matches when its name contains the text; matches come in the order the groups were
    // added.
    EXPECT_EQ(mixer.findMatchingGroups("soft"),
              (std::vector<std::string>{"Master/soft", "Master/soft echo"}));
    EXPECT_EQ(mixer.findMatchingGroups("Master").size(), 3u);
    EXPECT_TRUE(mixer.findMatchingGroups("forte").empty());

    EXPECT_TRUE(mixer.setFloat("med", -12.5f));
    EXPECT_FLOAT_EQ(rt.audio().groupDecibels("Master/med"), -12.5f);
    // Starts away from the expected value, so a getFloat that writes nothing would show. The
    // failed read further down must leave the value alone.
    float level = 1.0f;
    EXPECT_TRUE(mixer.getFloat("med", level));
    EXPECT_FLOAT_EQ(level, -12.5f);
    EXPECT_FALSE(mixer.setFloat("forte", -3.0f));
    EXPECT_FALSE(mixer.setFloat("", -3.0f));
    EXPECT_FALSE(mixer.getFloat("forte", level));
    EXPECT_FLOAT_EQ(level, -12.5f);

    // By number: the same group as by name; unexposed names have none.
    const int soft = mixer.parameterId("soft");
    EXPECT_TRUE(mixer.setFloat(soft, -6.0f));
    EXPECT_FLOAT_EQ(rt.audio().groupDecibels("Master/soft"), -6.0f);
    EXPECT_FLOAT_EQ(rt.audio().groupDecibels("Master/med"), -12.5f);
    EXPECT_EQ(mixer.parameterId("forte"), -1);
    EXPECT_EQ(mixer.parameterId(""), -1);
    EXPECT_FALSE(mixer.setFloat(-1, 0.0f));
    EXPECT_FALSE(mixer.setFloat(2, 0.0f));  // the unexposed echo group
    // Three groups were added, numbered from 0, so this number is one past the last.
    EXPECT_FALSE(mixer.setFloat(3, 0.0f));
}

// Three layers on the SDL2_mixer device (dummy driver): routed to their groups, started in one
// frame, they sound on the same sample and each follows its own parameter only.
TEST(AudioMixer, LayersRoutedToGroupsStayInStepAndFollowTheirLevels) {
    // SDL reads this variable when audio is opened, so it must be set before the device is made.
    EnvGuard driver{"SDL_AUDIODRIVER", "dummy"};
    std::string why;
    auto device = engine::SdlMixerAudio::openOrSilent(&why);
    // The runtime takes ownership below, so this pointer is good only while rt keeps the device. A
    // null here means another kind of device was opened, and why is printed.
    auto* sdl = dynamic_cast<engine::SdlMixerAudio*>(device.get());
    ASSERT_NE(sdl, nullptr) << why;
    engine::Runtime rt;
    rt.setAudio(std::move(device));

    engine::Object& music = rt.scene().create("music");
    auto& mixer = music.add<engine::AudioMixer>();
    const char* names[] = {"soft", "med", "forte"};
    for (const char* name : names) mixer.addGroup(name, name);
    auto clip = loopClip();
    std::vector<engine::AudioSource*> layers;
    for (const char* name : names) {
        auto& source = music.add<engine::AudioSource>();
        source.outputGroup = mixer.findMatchingGroups(name).at(0);
        source.clip = clip;
        source.loop = true;
        layers.push_back(&source);
    }
    // Gain is 10^(dB/20): 0 gives 1, -6.0206 gives 0.5, -20 gives 0.1. By that formula -80 would
    // give 0.0001, but 0 is expected: that level counts as silence.
    mixer.setFloat("soft", 0.0f);
    mixer.setFloat("med", -80.0f);
    mixer.setFloat("forte", -6.0206f);
    for (auto* source : layers) source->play();
    rt.step(1.0f / 60);

    auto mains = sdl->mains();
    ASSERT_EQ(mains.size(), 3u);
    for (const auto& m : mains) EXPECT_EQ(m.frame, mains[0].frame);
    // Asks the device afresh on each call, so a level set later is seen. A source that is not
    // sounding gives -1, which matches none of the expected gains.
    auto gainOf = [&](int source) {
        for (const auto& m : sdl->mains())
            if (m.source == source) return m.gain;
        return -1.0f;
    };
    EXPECT_FLOAT_EQ(gainOf(layers[0]->id()), 1.0f);
    EXPECT_FLOAT_EQ(gainOf(layers[1]->id()), 0.0f);
    EXPECT_NEAR(gainOf(layers[2]->id()), 0.5f, 1e-4);

    // No step follows: a new level must reach a sounding source at once.
    mixer.setFloat("med", -20.0f);
    EXPECT_NEAR(gainOf(layers[1]->id()), 0.1f, 1e-4);
    EXPECT_FLOAT_EQ(gainOf(layers[0]->id()), 1.0f);
}

}  // namespace
