/*
 * Checks which device calls a source component makes, in which order and with which values. A new
 * Runtime comes with the silent device, which sounds nothing but keeps a list of AudioPlay
 * entries; the tests drive a source and then compare that list. The last test calls the silent
 * device directly to check how much of the list it keeps.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/components/AudioSource.h"
#include "engine/core/Runtime.h"

namespace {

using engine::AudioClip;
using engine::AudioClipPtr;
using engine::AudioPlay;
using engine::AudioSource;
using engine::SilentAudio;

// The clip has a name and a length but no samples, which is enough here because the tests compare
// only the recorded names.
AudioClipPtr named(const std::string& name) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->length = 1.0f;
    return clip;
}

// Rows fill this by position, so the order of the fields matters. The volume counts only for the
// kinds that start a sound.
struct Expected {
    std::string kind, clip;
    float volume;
    bool muted, loop;
};

void expectPlays(const std::vector<AudioPlay>& plays, int source,
                 const std::vector<Expected>& expected) {
    // A fatal check leaves only this helper, not the calling test. It is needed here because the
    // loop indexes both lists with the same i.
    ASSERT_EQ(plays.size(), expected.size());
    for (size_t i = 0; i < plays.size(); ++i) {
        const AudioPlay& p = plays[i];
        const Expected& e = expected[i];
        EXPECT_EQ(p.kind, e.kind) << i;
        EXPECT_EQ(p.source, source) << i;
        EXPECT_EQ(p.clip, e.clip) << i;
        // Other kinds, such as "mute", have no volume to compare; their rows carry 0 as a filler.
        if (e.kind == "oneshot" || e.kind == "main") {
            EXPECT_FLOAT_EQ(p.volume, e.volume) << i;
        }
        EXPECT_EQ(p.muted, e.muted) << i;
        EXPECT_EQ(p.loop, e.loop) << i;
    }
}

TEST(AudioSource, SilentDeviceRecordsPlaysWithScaleAndMute) {
    engine::Runtime rt;
    // A cast to a reference throws std::bad_cast if the runtime holds another kind of device, so
    // the test can't go on with a wrong one.
    auto& silent = dynamic_cast<SilentAudio&>(rt.audio());
    auto& source = rt.scene().create("speaker").add<AudioSource>();
    AudioClipPtr hit = named("hit");
    source.volume = 0.5f;

    source.playOneShot(hit, 0.5f);
    source.playOneShot(hit, 0.5f);  // overlapping plays are both recorded
    source.setMute(true);
    source.playOneShot(hit);
    source.clip = named("music");
    source.loop = true;
    source.play();
    EXPECT_TRUE(source.isPlaying());
    source.setMute(false);
    // The recorded volume is source volume times scale: 0.5 * 0.5 = 0.25 for the first two, and
    // 0.5 for the third, which passes no scale. Mute is recorded as a flag beside the volume and
    // does not turn it into 0.
    expectPlays(silent.plays(), source.id(),
                {{"oneshot", "hit", 0.25f, false, false},
                 {"oneshot", "hit", 0.25f, false, false},
                 {"mute", "", 0, true, false},
                 {"oneshot", "hit", 0.5f, true, false},
                 {"main", "music", 0.5f, true, true},
                 {"mute", "", 0, false, false}});
}

TEST(AudioSource, TransportReachesTheDeviceOnlyWhenItChangesSomething) {
    struct Case {
        const char* what;
        std::vector<std::string> calls;
        std::vector<std::string> recorded;
        bool playing;
    };
    // Pausing or resuming in a state where it changes nothing leaves no entry, as with the second
    // pause. A play is recorded even after a pause, since it starts the clip again.
    const Case cases[] = {
        {"pause before play", {"pause", "unPause"}, {}, false},
        {"pause twice", {"play", "pause", "pause"}, {"main", "pause"}, false},
        {"resume after pause",
         {"play", "pause", "unPause", "unPause"},
         {"main", "pause", "resume"},
         true},
        {"stop then resume", {"play", "stop", "unPause"}, {"main", "stop"}, false},
        {"play restarts", {"play", "pause", "play"}, {"main", "pause", "main"}, true},
    };
    for (const Case& c : cases) {
        // A new runtime for each row gives it an empty record and a source that has never played.
        engine::Runtime rt;
        auto& silent = dynamic_cast<SilentAudio&>(rt.audio());
        auto& source = rt.scene().create("speaker").add<AudioSource>();
        source.clip = named("music");
        for (const std::string& call : c.calls) {
            // A name that matches none of these lines is skipped without a failure, so a new kind
            // of call in the table needs its own line here.
            if (call == "play") source.play();
            if (call == "pause") source.pause();
            if (call == "unPause") source.unPause();
            if (call == "stop") source.stop();
        }
        std::vector<std::string> kinds;
        for (const AudioPlay& p : silent.plays()) kinds.push_back(p.kind);
        EXPECT_EQ(kinds, c.recorded) << c.what;
        EXPECT_EQ(source.isPlaying(), c.playing) << c.what;
    }
}

TEST(AudioSource, RemovingAPlayingSourceStopsItsMainClip) {
    engine::Runtime rt;
    auto& silent = dynamic_cast<SilentAudio&>(rt.audio());
    engine::Object& speaker = rt.scene().create("speaker");
    auto& source = speaker.add<AudioSource>();
    // Copied while the source is alive, because the reference must not be used once its object is
    // destroyed.
    int id = source.id();
    source.clip = named("music");
    source.play();
    rt.scene().destroy(speaker);
    // The stop has to be recorded by the time one frame has run after the removal.
    rt.step(0.1f);
    ASSERT_FALSE(silent.plays().empty());
    EXPECT_EQ(silent.plays().back().kind, "stop");
    EXPECT_EQ(silent.plays().back().source, id);
}

// A window without a sound device plays on the silent device for hours: what it remembers stays
// bounded, and the recent calls are still there for a test to read.
TEST(SilentAudio, KeepsTheRecentCallsInBoundedMemory) {
    SilentAudio silent;
    auto clip = named("shot");
    // The extra 7 keeps the total from being a whole multiple of kKept.
    const size_t calls = 50 * SilentAudio::kKept + 7;
    for (size_t i = 0; i < calls; ++i) silent.playOneShot(static_cast<int>(i), clip, 1, false, "");
    EXPECT_EQ(silent.recorded(), calls);
    ASSERT_GE(silent.plays().size(), SilentAudio::kKept);
    EXPECT_LE(silent.plays().size(), 2 * SilentAudio::kKept);
    // Size alone would not show a buffer that had grown large and was then trimmed, so the
    // capacity is bounded too.
    EXPECT_LE(silent.plays().capacity(), 2 * SilentAudio::kKept);
    for (size_t i = 0; i < silent.plays().size(); ++i) {
        // The kept entries must be the newest ones without gaps. If kKept were 10, there would be
        // 507 calls, and a list of 17 would have to start at call 490.
        const size_t call = calls - silent.plays().size() + i;
        ASSERT_EQ(silent.plays()[i].source, static_cast<int>(call));
    }
}

}  // namespace
