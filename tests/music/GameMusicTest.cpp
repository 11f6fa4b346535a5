// The layered music of the real scenes: the cue follows the score and the level, the mixer's
// levels follow the cue, and the music stops when a game ends.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/components/AudioSource.h"
#include "music/battle_master.h"
#include "support/ScoreManager.h"
#include "tests/testkit/GameRun.h"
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
    EXPECT_EQ(played[1]["playing"], false);
}

}  // namespace
