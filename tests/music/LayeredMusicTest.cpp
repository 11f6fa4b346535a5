// The layered music on the recording audio device: selections, cross-fades, stops, restarts,
// the trigger volumes and the clips of the resource folder.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/WavFile.h"
#include "engine/audio/components/AudioMixer.h"
#include "engine/audio/components/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/io/Resources.h"
#include "engine/physics/Collider.h"
#include "levels/LevelManager.h"
#include "music/ForteCollider.h"
#include "music/MedCollider.h"
#include "music/SoftCollider.h"
#include "music/StopCollider.h"
#include "music/battle_master.h"
#include "tests/testkit/EventFields.h"
#include "tests/testkit/TestSupport.h"

namespace {

// One frame is 10 ms, so a climb of 25 dB/s is 0.25 dB a frame and a fall of 15 dB/s is 0.15 dB.
// The time tolerances below are two such frames.
constexpr float kDt = 0.01f;

/// A run holding a mixer and a battle_master whose "loops" folder has clips of these names.
class MusicRig {
  public:
    explicit MusicRig(const std::vector<std::string>& clips = {"a_soft", "b_med", "c_forte"}) {
        const std::string loops = dir.path() + "/" + LevelManager::ROOT_FOLDER + "/Resources/loops";
        std::filesystem::create_directories(loops);
        engine::WavFile wav;
        wav.sampleRate = 44100;
        // At most a tenth of a second of sound, far shorter than the tests run, so layers that
        // must play on have to loop.
        wav.samples.assign(4410, 100);
        for (const std::string& name : clips)
            test_support::writeFile(loops + "/" + name + ".wav", wav.encode());
        // The clips are on disk and the resources in place before the battle_master is added, so
        // it finds the folder whenever it looks.
        rt.setResources(std::make_unique<engine::Resources>(dir.path(), LevelManager::ROOT_FOLDER));
        // The sink keeps a pointer to this rig, so a rig must stay where it was built and not be
        // copied or moved.
        rt.telemetry().setSink([this](const engine::Telemetry::Event& e) { events.push_back(e); });
        engine::Object& object = rt.scene().create("music");
        mixer = &object.add<engine::AudioMixer>();
        for (const char* group : {"soft", "med", "forte"}) mixer->addGroup(group, group);
        music = &object.add<battle_master>();
        music->battle_mixer = mixer;
    }

    // The cast holds only while the runtime has its silent device; a rig that installs another one
    // must not use this.
    engine::SilentAudio& audio() { return static_cast<engine::SilentAudio&>(rt.audio()); }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) rt.step(kDt);
    }
    // Rounded, because a quotient such as 4.6 / 0.01 can come out just under 460 in floats and
    // truncation would lose a frame.
    void stepSeconds(float seconds) { step(static_cast<int>(std::lround(seconds / kDt))); }
    /// Recorded device calls of one kind on the layer sources, as layer numbers 0..2.
    std::vector<int> layerCalls(const std::string& kind) {
        std::vector<int> layers;
        // The calls are walked in the order they were recorded, so the result also shows which
        // layer was started or stopped first.
        for (const engine::AudioPlay& p : audio().plays())
            for (int layer = 0; layer < 3; ++layer)
                if (p.kind == kind && music->layerSource(layer) &&
                    p.source == music->layerSource(layer)->id())
                    layers.push_back(layer);
        return layers;
    }
    /// The field of each event of the type: its text, or "true"/"false" for a flag.
    std::vector<std::string> eventValues(const std::string& type, const std::string& field) {
        std::vector<std::string> out;
        for (const auto& e : events) {
            if (e.type != type) continue;
            const engine::TelemetryValue* v = e.field(field);
            out.push_back(v && v->kind() == engine::TelemetryValue::Kind::Bool
                              ? (v->asBool() ? "true" : "false")
                              : textOf(v));
        }
        return out;
    }
    bool playing(int layer) { return music->layerSource(layer)->isPlaying(); }

    // Declared before the runtime and so destroyed after it: the folder outlives whatever reads
    // clips from it.
    test_support::TempDir dir;
    engine::Runtime rt;
    engine::AudioMixer* mixer = nullptr;
    battle_master* music = nullptr;
    std::vector<engine::TelemetryEvent> events;
};

TEST(LayeredMusic, SoftFromIdleStartsAllThreeLayersAtTheSoftLevels) {
    MusicRig rig;
    rig.music->Soft_OnClick();
    rig.step();
    std::vector<std::string> clips, groups;
    for (const engine::AudioPlay& p : rig.audio().plays())
        if (p.kind == "main") {
            clips.push_back(p.clip);
            groups.push_back(p.group);
            EXPECT_TRUE(p.loop);
        }
    EXPECT_EQ(clips, (std::vector<std::string>{"a_soft", "b_med", "c_forte"}));
    EXPECT_EQ(groups, (std::vector<std::string>{"soft", "med", "forte"}));
    EXPECT_FLOAT_EQ(rig.music->softLevel(), 0.0f);
    EXPECT_FLOAT_EQ(rig.music->medLevel(), -80.0f);
    EXPECT_FLOAT_EQ(rig.music->forteLevel(), -80.0f);
    // The mixer is written first thing in the next frame.
    rig.step();
    EXPECT_FLOAT_EQ(rig.audio().groupDecibels("soft"), 0.0f);
    EXPECT_FLOAT_EQ(rig.audio().groupDecibels("med"), -80.0f);
    EXPECT_FLOAT_EQ(rig.audio().groupDecibels("forte"), -80.0f);
    EXPECT_EQ(rig.eventValues("music", "select"), std::vector<std::string>{"soft"});
    // One event stands for the three sources together, not one for each layer.
    EXPECT_EQ(rig.eventValues("musicSources", "playing"), std::vector<std::string>{"true"});
    rig.stepSeconds(3.0f);
    EXPECT_EQ(rig.layerCalls("main").size(), 3u);  // looping on, never restarted
}

// Forte climbs 25 dB/s from -80; soft waits until forte passes -20 (2.4 s), then falls 15 dB/s
// and is silent about 5.3 s later; forte is full after 3.2 s; medium stays at -80 throughout.
TEST(LayeredMusic, SoftThenForteCrossFadesAtTheirRates) {
    MusicRig rig;
    rig.music->Soft_OnClick();
    rig.step();
    rig.music->Forte_OnClick();
    // -1 marks a moment not seen yet, so each time is taken at the first frame that qualifies.
    double softFalls = -1, forteFull = -1, softSilent = -1;
    float lastForte = rig.music->forteLevel();
    // Ten seconds cover the whole cross-fade, which ends after about 2.4 + 5.3 = 7.7 s.
    for (int frame = 1; frame <= 1000; ++frame) {
        rig.step();
        const double t = frame * kDt;
        const float forte = rig.music->forteLevel();
        EXPECT_FLOAT_EQ(rig.music->medLevel(), -80.0f) << t;
        EXPECT_FLOAT_EQ(rig.audio().groupDecibels("forte"), lastForte) << t;  // a frame behind
        // The climb is checked only while the last level was below 0 dB, since forte stops rising
        // once it has reached the top.
        if (lastForte < 0.0f) {
            EXPECT_NEAR(forte - lastForte, 25.0f * kDt, 1e-3) << t;
        }
        // Soft must start to fall in the very frame in which forte passes -20: forte is above it
        // now and was not a frame ago. From -80 that is 60 dB at 25 dB/s, or 2.4 s.
        if (softFalls < 0 && rig.music->softLevel() < 0.0f) {
            softFalls = t;
            EXPECT_GT(forte, -20.0f);
            EXPECT_LE(lastForte, -20.0f);
        }
        if (forteFull < 0 && forte >= 0.0f) forteFull = t;
        if (softSilent < 0 && rig.music->softLevel() <= -80.0f) softSilent = t;
        lastForte = forte;
    }
    EXPECT_NEAR(softFalls, 2.4, 2 * kDt);
    EXPECT_NEAR(forteFull, 3.2, 2 * kDt);
    EXPECT_NEAR(softSilent - softFalls, 80.0 / 15.0, 2 * kDt);
    // Not clamped: at most one step past its end.
    EXPECT_GT(rig.music->forteLevel(), -1e-3f);
    EXPECT_LT(rig.music->forteLevel(), 25.0f * kDt);
    EXPECT_GT(rig.music->softLevel(), -80.0f - 15.0f * kDt);
    // A faded layer is only turned down; its source plays on.
    EXPECT_TRUE(rig.playing(0) && rig.playing(1) && rig.playing(2));
}

TEST(LayeredMusic, StopSilencesTheQuietLayersAtOnceAndTheAudibleOneBelowMinus70) {
    MusicRig rig;
    rig.music->Soft_OnClick();
    rig.step();
    rig.music->Stop_OnClick();
    rig.step();
    // Medium and forte already stand at -80, below the -70 limit, so the first frame after the
    // stop ends them.
    EXPECT_EQ(rig.layerCalls("stop"), (std::vector<int>{2, 1}));  // forte, then medium
    // firstRun turns true while soft is still sounding, so it does not wait for all three layers.
    EXPECT_TRUE(rig.music->firstRun());
    EXPECT_TRUE(rig.playing(0));
    double stopped = -1;
    // Counting starts at 2 because one frame has passed since the stop. The limit of 6 s leaves
    // room for the fade from 0 to -70 at 15 dB/s, about 4.67 s.
    for (int frame = 2; frame <= 600 && stopped < 0; ++frame) {
        rig.step();
        if (!rig.playing(0)) stopped = frame * kDt;
    }
    EXPECT_NEAR(stopped, 70.0 / 15.0, 2 * kDt);
    EXPECT_LT(rig.music->softLevel(), -70.0f);
    // Two more seconds would show a source being stopped again in later frames.
    rig.stepSeconds(2.0f);
    // Each source is stopped once; a silent one stays put.
    EXPECT_EQ(rig.layerCalls("stop"), (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(rig.eventValues("musicSources", "playing"),
              (std::vector<std::string>{"true", "false"}));
    EXPECT_EQ(rig.eventValues("music", "select"), (std::vector<std::string>{"soft", "stop"}));
}

TEST(LayeredMusic, ASelectionDuringAStopAfterFirstRunRestartsAllLayersAtOnce) {
    MusicRig rig;
    rig.music->Soft_OnClick();
    rig.step();
    rig.music->Stop_OnClick();
    // Half a second at 15 dB/s brings soft to about -7.5 dB: clearly fading, but far from the -70
    // at which its source stops.
    rig.stepSeconds(0.5f);
    ASSERT_TRUE(rig.music->firstRun());
    ASSERT_TRUE(rig.playing(0));
    ASSERT_LT(rig.music->softLevel(), -5.0f);

    rig.music->Med_OnClick();  // between frames: the restart is immediate
    // No frame is stepped after the click, so the second run of 0, 1, 2 comes from the call
    // itself. The levels jump too, medium to 0 and the others to -80, with no cross-fade.
    EXPECT_EQ(rig.layerCalls("main"), (std::vector<int>{0, 1, 2, 0, 1, 2}));
    EXPECT_FLOAT_EQ(rig.music->softLevel(), -80.0f);
    EXPECT_FLOAT_EQ(rig.music->medLevel(), 0.0f);
    EXPECT_FLOAT_EQ(rig.music->forteLevel(), -80.0f);
    EXPECT_FALSE(rig.music->firstRun());
    rig.stepSeconds(1.0f);
    // Still six: the later frames do not start the layers again.
    EXPECT_EQ(rig.layerCalls("main").size(), 6u);
    EXPECT_TRUE(rig.playing(0) && rig.playing(1) && rig.playing(2));
}

TEST(LayeredMusic, BeforeAnySelectionTheLevelsFadeAndFirstRunComesAfterAbout4Point7Seconds) {
    MusicRig rig;
    // Falling from 0 at 15 dB/s, the levels are at about -69 after 4.6 s and -70.5 after 4.7 s, so
    // the -70 limit is passed between the two checks.
    rig.stepSeconds(4.6f);
    EXPECT_FALSE(rig.music->firstRun());
    rig.stepSeconds(0.1f);
    EXPECT_TRUE(rig.music->firstRun());
    EXPECT_TRUE(rig.layerCalls("main").empty());
    EXPECT_TRUE(rig.layerCalls("stop").empty());  // nothing was playing
    rig.music->Forte_OnClick();
    EXPECT_EQ(rig.layerCalls("main"), (std::vector<int>{0, 1, 2}));
    EXPECT_FLOAT_EQ(rig.music->forteLevel(), 0.0f);
}

/// A volume of each kind and a mover that the test walks in and out of them.
struct TriggerRig : MusicRig {
    // The volumes stand 10 apart along x with boxes of 2, and the cue waits at -50, so it touches
    // one volume at most and none while away. The base rig is built first, so music is already set
    // when the volumes take it.
    TriggerRig() {
        addVolume<SoftCollider>("soft", 0);
        addVolume<MedCollider>("med", 1);
        addVolume<ForteCollider>("forte", 2);
        addVolume<StopCollider>("stop", 3);
        cue = &rt.scene().create("cue");
        cue->setPosition({-50.0f, 0.0f, 0.0f});
        auto& box = cue->add<engine::BoxCollider3D>();
        box.mover = true;
        box.size = {0.5f, 0.5f, 0.5f};
    }
    template <class Trigger>
    void addVolume(const std::string& name, int slot) {
        engine::Object& o = rt.scene().create(name);
        o.setPosition({slot * 10.0f, 0.0f, 0.0f});
        o.add<engine::BoxCollider3D>().size = {2.0f, 2.0f, 2.0f};
        o.add<Trigger>().battle_script = music;
    }
    // The cue jumps to its place instead of travelling, so volumes in between are not entered. The
    // step is needed for the physics to find the contact.
    void enter(int slot) {
        cue->setPosition({slot * 10.0f, 0.0f, 0.0f});
        step();
    }
    void leave() {
        cue->setPosition({-50.0f, 0.0f, 0.0f});
        step();
    }
    engine::Object* cue = nullptr;
};

TEST(LayeredMusic, EachVolumeSelectsItsLayerWhenAnythingEntersIt) {
    TriggerRig rig;
    struct Case {
        int slot;
        bool soft, med, forte;
    };
    // The stop volume comes last, when forte is set; at the start its three false flags would
    // prove nothing.
    for (Case c : {Case{1, false, true, false}, Case{0, true, false, false},
                   Case{2, false, false, true}, Case{3, false, false, false}}) {
        rig.enter(c.slot);
        EXPECT_EQ(rig.music->soft, c.soft) << c.slot;
        EXPECT_EQ(rig.music->med, c.med) << c.slot;
        EXPECT_EQ(rig.music->forte, c.forte) << c.slot;
    }
}

TEST(LayeredMusic, EnteringTheStopVolumeTwiceIsTheSameAsOnce) {
    struct Outcome {
        float soft, med, forte;
        bool firstRun;
        size_t stops;
    };
    auto run = [](bool twice) {
        TriggerRig rig;
        rig.enter(0);
        rig.stepSeconds(1.0f);
        rig.enter(3);
        // The cue has to leave first, or the second enter would move it nowhere and be no new
        // entry.
        rig.leave();
        if (twice) {
            rig.enter(3);
        } else {
            // Stands in for the frame that enter() steps, so both runs have the same number of
            // frames and their levels can be compared.
            rig.step();
        }
        // Longer than the 4.67 s fade, so soft has been stopped as well and the count of stops is
        // final.
        rig.stepSeconds(6.0f);
        return Outcome{rig.music->softLevel(), rig.music->medLevel(), rig.music->forteLevel(),
                       rig.music->firstRun(), rig.layerCalls("stop").size()};
    };
    Outcome once = run(false), twice = run(true);
    EXPECT_FLOAT_EQ(once.soft, twice.soft);
    EXPECT_FLOAT_EQ(once.med, twice.med);
    EXPECT_FLOAT_EQ(once.forte, twice.forte);
    EXPECT_EQ(once.firstRun, twice.firstRun);
    EXPECT_EQ(once.stops, twice.stops);
    EXPECT_EQ(once.stops, 3u);
}

TEST(LayeredMusic, ClipsBeyondTheThirdAreIgnoredAndMissingOnesLeaveALayerSilent) {
    {
        MusicRig rig({"1", "2", "3", "4"});
        rig.music->Soft_OnClick();
        rig.step();
        std::vector<std::string> clips;
        for (const engine::AudioPlay& p : rig.audio().plays())
            if (p.kind == "main") clips.push_back(p.clip);
        EXPECT_EQ(clips, (std::vector<std::string>{"1", "2", "3"}));
    }
    {
        // Capturing starts before the rig is built, so the message is caught whether it is logged
        // during the set-up or in a later frame.
        test_support::LogCapture log;
        MusicRig rig({"only"});
        // Medium is chosen because it is one of the layers left without a clip.
        rig.music->Med_OnClick();
        rig.step();
        EXPECT_EQ(log.count("MUSIC: the resource folder 'loops' holds 1 clips of 3"), 1u);
        // Layers without a clip are started like the others, and medium counts as playing though
        // its clip is null.
        ASSERT_EQ(rig.layerCalls("main").size(), 3u);
        EXPECT_EQ(rig.music->layerSource(0)->clip->name, "only");
        EXPECT_EQ(rig.music->layerSource(1)->clip, nullptr);
        EXPECT_TRUE(rig.playing(1));
    }
}

}  // namespace
