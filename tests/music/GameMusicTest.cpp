// The layered music of the real scenes: the cue follows the score and the level, the mixer's
// levels follow the cue, and the music stops when a game ends.

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/SdlMixerAudio.h"
#include "engine/audio/components/AudioSource.h"
#include "music/battle_master.h"
#include "support/ScoreManager.h"
#include "tests/testkit/EventFields.h"
#include "tests/testkit/GameRun.h"
#include "tests/testkit/ListedLevels.h"
#include "tests/testkit/MenuRun.h"
#include "tests/testkit/TestSupport.h"
#include "tickshot/HeadlessRun.h"

namespace {

/// The events of a headless bot run.
std::vector<nlohmann::json> botRun(RunOptions o) {
    test_support::TempDir scratch;
    o.headless = true;
    o.bot = RunOptions::Bot::Careful;
    o.scene = "GameScene";
    o.dataDir = scratch / "data";
    o.eventsPath = scratch / "events.jsonl";
    std::ostringstream out, err;
    EXPECT_EQ(runHeadless(o, out, err), 0) << err.str();
    std::vector<nlohmann::json> events;
    std::ifstream in(o.eventsPath);
    for (std::string line; std::getline(in, line);) events.push_back(nlohmann::json::parse(line));
    return events;
}

/// Each music selection with the number of hits before it and the frame of the latest hit.
struct Selection {
    std::string layer;
    int hits;
    int frame, hitFrame;
};

std::vector<Selection> selections(const std::vector<nlohmann::json>& events) {
    std::vector<Selection> out;
    int hits = 0, hitFrame = 0, missFrame = 0;
    for (const auto& e : events) {
        if (e["ev"] == "hit") {
            ++hits;
            hitFrame = e["frame"];
        }
        if (e["ev"] == "miss") missFrame = e["frame"];
        if (e["ev"] == "music")
            out.push_back({e["select"], hits, e["frame"],
                           e["select"] == "stop" && missFrame ? missFrame : hitFrame});
    }
    return out;
}

// The cue reaches each volume one frame after the game calls for it (the contact is found in
// the next frame's physics step).
TEST(GameMusic, EndlessBotRunRisesAtTenAndTwentyFiveAndStopsAtGameOver) {
    RunOptions o;
    o.mode = "endless";
    o.seed = 2;
    o.seconds = 95;
    auto events = botRun(o);
    auto s = selections(events);
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[0].layer, "soft");
    EXPECT_EQ(s[0].frame, 1);
    EXPECT_EQ(s[1].layer, "med");
    EXPECT_EQ(s[1].hits, 10);
    EXPECT_EQ(s[1].frame, s[1].hitFrame + 1);
    EXPECT_EQ(s[2].layer, "forte");
    EXPECT_EQ(s[2].hits, 25);
    EXPECT_EQ(s[2].frame, s[2].hitFrame + 1);
    EXPECT_EQ(s[3].layer, "stop");
    // The miss is seen by the cue in its frame or the next, depending on the update order.
    EXPECT_GE(s[3].frame, s[3].hitFrame + 1);
    EXPECT_LE(s[3].frame, s[3].hitFrame + 2);

    std::vector<std::pair<int, bool>> sources;
    for (const auto& e : events)
        if (e["ev"] == "musicSources") sources.emplace_back(e["frame"], e["playing"]);
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources[0], std::make_pair(1, true));
    EXPECT_FALSE(sources[1].second);
    EXPECT_NEAR((sources[1].first - s[3].frame) / 60.0, 70.0 / 15.0, 2.0 / 60);
}

TEST(GameMusic, QuestRisesAtHalfTheClocksAndAtTwoLeftAndStopsAtTheEnd) {
    RunOptions o;
    o.mode = "quest";
    o.level = 101;  // eight clocks: four hits reach half, five leave two
    o.seed = 1;
    o.seconds = 30;
    auto s = selections(botRun(o));
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[0].layer, "soft");
    EXPECT_EQ(s[1].layer, "med");
    EXPECT_EQ(s[1].hits, 4);
    EXPECT_EQ(s[2].layer, "forte");
    EXPECT_EQ(s[2].hits, 5);
    EXPECT_EQ(s[3].layer, "stop");
    EXPECT_EQ(s[3].hits, 7);  // the last clock
    for (size_t i = 1; i < s.size(); ++i) EXPECT_EQ(s[i].frame, s[i].hitFrame + 1) << s[i].layer;
}

// A played endless game, heard through the mixer: soft alone, then forte full with the others
// silent, then every source stopped after the miss.
TEST(GameMusic, EndlessGameIsHeardToRiseToForteAndStop) {
    GameRun run(11);
    run.load("GameScene", [](GameManager& g) { g.fillGridClockFrequency = 0.0f; });
    run.stepSeconds(1.0f);
    engine::SilentAudio& audio = run.audio();
    EXPECT_FLOAT_EQ(audio.groupDecibels("soft"), 0.0f);
    EXPECT_FLOAT_EQ(audio.groupDecibels("med"), -80.0f);
    EXPECT_FLOAT_EQ(audio.groupDecibels("forte"), -80.0f);
    while (Brenvik::ScoreManager::Instance()->Score() < 25) {
        ASSERT_TRUE(run.shootWhenAimed());
        run.resolveShot();
    }
    run.stepSeconds(9.0f);  // forte full after 3.2 s, the others silent about 5.3 s after 2.4 s
    EXPECT_GE(audio.groupDecibels("forte"), 0.0f);
    EXPECT_LE(audio.groupDecibels("med"), -80.0f);
    EXPECT_LE(audio.groupDecibels("soft"), -80.0f);
    battle_master* music = run.rt.scene().find<battle_master>();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->forte);

    for (int attempt = 0; attempt < 30 && !run.gm().gameOver; ++attempt) {
        if (!run.shootWhenAimed(true, 450)) {
            ASSERT_TRUE(run.shootWhenAimed());
        }
        run.resolveShot();
    }
    ASSERT_TRUE(run.gm().gameOver);
    run.stepSeconds(5.0f);
    for (int layer = 0; layer < 3; ++layer) EXPECT_FALSE(music->layerSource(layer)->isPlaying());
    auto played = run.eventsOf("musicSources");
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(flagOf(played[1], "playing"), false);
}

}  // namespace

// After a miss the music stops; retrying the last shot brings it back with the game, in both
// modes: a layer is chosen again, the sources start and keep playing while the game goes on.
class MusicAfterRetry : public ::testing::TestWithParam<GameMode> {};

TEST_P(MusicAfterRetry, ALayerIsChosenAgainAndTheSourcesPlayOn) {
    GameRun run(5);
    GameManager::gameMode = GetParam();
    if (GetParam() == GameMode::Quest) {
        GameManager::levelLoaded = 4;
        ListedLevels::install(run.rt, {makeLevel(4, 30.0f,
                                                 {clockAt(0.0f, -2.4f, true), clockAt(-2.1f, 3.0f),
                                                  clockAt(2.1f, 3.0f), clockAt(0.0f, 1.0f)})});
    }
    run.load("GameScene", [](GameManager& g) { g.fillGridClockFrequency = 0.0f; });
    run.stepSeconds(1.0f);
    ASSERT_TRUE(run.shootWhenAimed(true));
    run.resolveShot();
    run.stepSeconds(8.0f);  // past the stop's fade: every source has stopped
    battle_master* music = run.rt.scene().find<battle_master>();
    ASSERT_NE(music, nullptr);
    for (int layer = 0; layer < 3; ++layer) ASSERT_FALSE(music->layerSource(layer)->isPlaying());

    const size_t before = run.eventCount();
    ASSERT_TRUE(run.press(*run.ui().btnRetryLastShoot));
    run.stepSeconds(12.0f);
    std::vector<std::string> selected;
    std::vector<bool> playing;
    for (size_t i = before; i < run.events.size(); ++i) {
        const auto& e = run.events[i];
        if (e.type == "music") selected.push_back(textOf(e, "select"));
        if (e.type == "musicSources") playing.push_back(flagOf(e, "playing"));
    }
    EXPECT_EQ(selected, std::vector<std::string>{"soft"});
    EXPECT_EQ(playing, std::vector<bool>{true}) << "started once, never stopped while playing";
    for (int layer = 0; layer < 3; ++layer) EXPECT_TRUE(music->layerSource(layer)->isPlaying());
    EXPECT_FLOAT_EQ(run.audio().groupDecibels("soft"), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(BothModes, MusicAfterRetry,
                         ::testing::Values(GameMode::Endless, GameMode::Quest),
                         [](const auto& info) {
                             return std::string(info.param == GameMode::Quest ? "Quest"
                                                                              : "Endless");
                         });

namespace {

/// Everything the sound device is given to play, as it leaves the mixer (after the music and
/// every channel), from the moment of hooking.
class OutputCapture {
  public:
    OutputCapture() { Mix_SetPostMix(&OutputCapture::take, this); }
    ~OutputCapture() { Mix_SetPostMix(nullptr, nullptr); }

    /// Waits (on the audio thread's pace) until at least `count` samples are captured.
    bool waitFor(size_t count) {
        std::unique_lock<std::mutex> lock(mutex_);
        return grown_.wait_for(lock, std::chrono::seconds(2),
                               [&] { return samples_.size() >= count; });
    }
    size_t size() {
        std::lock_guard<std::mutex> lock(mutex_);
        return samples_.size();
    }
    /// The samples from the first one that is not silent (the device plays silence until the
    /// first frame has started the music, however long that frame takes).
    std::vector<int16_t> fromFirstSound() {
        std::lock_guard<std::mutex> lock(mutex_);
        auto first =
            std::find_if(samples_.begin(), samples_.end(), [](int16_t v) { return v != 0; });
        return {first, samples_.end()};
    }

  private:
    static void take(void* self, Uint8* stream, int bytes) {
        auto* c = static_cast<OutputCapture*>(self);
        const auto* s = reinterpret_cast<const int16_t*>(stream);
        {
            std::lock_guard<std::mutex> lock(c->mutex_);
            c->samples_.insert(c->samples_.end(), s, s + bytes / 2);
        }
        c->grown_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable grown_;
    std::vector<int16_t> samples_;
};

float peakDbfs(const int16_t* samples, size_t count) {
    int peak = 0;
    for (size_t i = 0; i < count; ++i) peak = std::max(peak, std::abs(int{samples[i]}));
    return peak == 0 ? -120.0f : 20.0f * std::log10(static_cast<float>(peak) / 32768.0f);
}

}  // namespace

// The first 200 ms of music the device plays on the menu, as a player hears them: the soft layer
// alone, never the three layers at their full creation level. Frames are stepped at least at the
// pace the audio thread takes its buffers, as a window run would.
TEST(MusicStart, TheFirst200MillisecondsAreTheSoftLayerAlone) {
    test_support::EnvGuard driver{"SDL_AUDIODRIVER", "dummy"};
    MenuRun run(3);
    std::string why;
    run.rt.setAudio(engine::SdlMixerAudio::openOrSilent(&why));
    ASSERT_EQ(why, "");
    OutputCapture capture;
    run.load();
    constexpr size_t kRate = 44100;
    constexpr size_t kWanted = kRate * 2 / 5;  // 200 ms of stereo samples
    size_t paced = capture.size();
    for (int frame = 0; frame < 600 && capture.fromFirstSound().size() < kWanted; ++frame) {
        run.step();
        paced += kRate * 2 / 60;
        ASSERT_TRUE(capture.waitFor(paced)) << "the audio thread takes its buffers";
    }
    std::vector<int16_t> heard = capture.fromFirstSound();
    ASSERT_GE(heard.size(), kWanted) << "the music is heard";

    battle_master* music = run.rt.scene().find<battle_master>();
    ASSERT_NE(music, nullptr);
    ASSERT_TRUE(music->soft);
    const std::vector<int16_t>& soft = music->layerSource(0)->clip->pcm();
    ASSERT_GE(soft.size(), 2 * kWanted);
    // Over a little more than the span heard: the soft loop may itself begin with silence.
    const float softPeak = peakDbfs(soft.data(), 2 * kWanted);
    const float heardPeak = peakDbfs(heard.data(), kWanted);
    EXPECT_GT(heardPeak, softPeak - 12.0f) << "the soft layer is heard from the start";
    EXPECT_LE(heardPeak, softPeak + 0.1f) << "a burst above the soft layer's own peak";
}
