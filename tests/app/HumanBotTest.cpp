// The human player model on fixed seeds: its reaction times, the alignments it lets pass, and
// the aiming error they make on a fast arrow.

#include <gtest/gtest.h>

#include <numeric>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "gameplay/GameManager.h"
#include "levels/LevelFile.h"
#include "tickshot/HumanBot.h"
#include "tickshot/LevelRun.h"

namespace {

// A ring of clocks around the shooting clock, all turning at `speed`, of scale `scale`, at
// `distance` from the middle.
LevelData ring(float speed, float scale, float distance) {
    LevelData level;
    level.levelNumber = 1;
    level.getStarTime = 60.0f;
    for (int i = 0; i < 6; ++i) {
        ClockData c;
        c.isShootingClock = i == 0;
        c.arrowRotatingSpeed = speed;
        c.arrowRoratingDirection =
            i % 2 ? ArrowRotatingDirection::COUNTER_CLOCKWISE : ArrowRotatingDirection::CLOCKWISE;
        const float a = static_cast<float>(i) * 1.0472f;
        c.position = i == 0 ? engine::Vec2{0.0f, 0.0f}
                            : engine::Vec2{distance * std::sin(a), 0.3f + distance * std::cos(a)};
        c.scale = {scale, scale};
        level.listClockData.push_back(c);
    }
    return level;
}

struct Plays {
    int solved = 0;
    HumanBot::Record record;  // all plays together
};

Plays playAll(const LevelData& level, int plays) {
    Plays out;
    const LevelPieces pieces = LevelFile::split(LevelFile::writeRecord(level) + ";\n");
    for (int seed = 1; seed <= plays; ++seed) {
        LevelRun run(pieces, 1, 1);
        HumanBot bot(static_cast<uint64_t>(seed));
        run.runtime().setInputHook([&bot](engine::Runtime& r) { bot.step(r); });
        for (int frame = 0; frame < 60 * 60; ++frame) {
            run.step(1);
            const GameState state = run.runtime().scene().find<GameManager>()->gameState();
            if (state == GameState::LevelCompleted) ++out.solved;
            if (state == GameState::LevelCompleted || state == GameState::GameOver) break;
        }
        run.runtime().setInputHook(nullptr);
        const HumanBot::Record& r = bot.record();
        out.record.alignments += r.alignments;
        out.record.passed += r.passed;
        out.record.reactions.insert(out.record.reactions.end(), r.reactions.begin(),
                                    r.reactions.end());
    }
    return out;
}

TEST(HumanBot, ReactsInAboutAQuarterSecondAndLetsOneAlignmentInFourPass) {
    const Plays slow = playAll(ring(60.0f, 0.65f, 1.9f), 12);
    const std::vector<float>& reactions = slow.record.reactions;
    ASSERT_GE(reactions.size(), 50u);
    for (float r : reactions) {
        EXPECT_GE(r, 0.17f);
        EXPECT_LE(r, 0.35f);
    }
    const float mean = std::accumulate(reactions.begin(), reactions.end(), 0.0f) /
                       static_cast<float>(reactions.size());
    EXPECT_NEAR(mean, 0.26f, 0.02f);
    const float spread = *std::max_element(reactions.begin(), reactions.end()) -
                         *std::min_element(reactions.begin(), reactions.end());
    EXPECT_GT(spread, 0.14f);
    const double passed = static_cast<double>(slow.record.passed) / slow.record.alignments;
    EXPECT_NEAR(passed, 0.25, 0.08);
    // Every shot it took came from an alignment it did not let pass.
    EXPECT_EQ(slow.record.alignments - slow.record.passed, static_cast<int>(reactions.size()));

    // A slow arrow forgives the spread of its reactions; five times as fast, it does not.
    EXPECT_GE(slow.solved, 9);
    const Plays fast = playAll(ring(300.0f, 0.45f, 2.3f), 12);
    EXPECT_LE(fast.solved, slow.solved - 4);
}

}  // namespace
