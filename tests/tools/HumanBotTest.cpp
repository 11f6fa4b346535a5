// The human player model on fixed seeds, at each skill: the time it takes to read the board and
// to find each new arrow, how far ahead it sees the alignment it picks, its reaction times and
// aiming error, the alignments it lets pass, and the misses they make on a fast arrow.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "gameplay/GameManager.h"
#include "levels/LevelFile.h"
#include "tools/HumanBot.h"
#include "tools/LevelRun.h"

namespace {

constexpr int kRingClocks = 6;

// A ring of clocks around the shooting clock, all turning at `speed`, of scale `scale`, at
// `distance` from the middle.
LevelData ring(float speed, float scale, float distance) {
    LevelData level;
    level.levelNumber = 1;
    level.getStarTime = 60.0f;
    for (int i = 0; i < kRingClocks; ++i) {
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
    HumanBot::Record record;       // all plays together
    std::vector<float> readings;   // the first look of each play, from the level's start
    std::vector<float> handOvers;  // the first look at each later arrow
};

Plays playAll(const LevelData& level, const HumanBot::Skill& skill, int plays) {
    Plays out;
    const LevelPieces pieces = LevelFile::split(LevelFile::writeRecord(level) + ";\n");
    for (int seed = 1; seed <= plays; ++seed) {
        LevelRun run(pieces, 1, 1);
        HumanBot bot(static_cast<uint64_t>(seed), skill);
        run.runtime().setInputHook([&bot](engine::Runtime& r) { bot.step(r); });
        for (int frame = 0; frame < 60 * 60; ++frame) {
            run.step(1);
            const GameState state = run.runtime().scene().find<GameManager>()->gameState();
            if (state == GameState::LevelCompleted) ++out.solved;
            if (state == GameState::LevelCompleted || state == GameState::GameOver) break;
        }
        run.runtime().setInputHook(nullptr);
        const HumanBot::Record& r = bot.record();
        HumanBot::Record& all = out.record;
        all.choices += r.choices;
        all.passed += r.passed;
        all.wrong += r.wrong;
        all.reactions.insert(all.reactions.end(), r.reactions.begin(), r.reactions.end());
        all.aimErrors.insert(all.aimErrors.end(), r.aimErrors.begin(), r.aimErrors.end());
        all.leads.insert(all.leads.end(), r.leads.begin(), r.leads.end());
        if (!r.firstLooks.empty()) {
            out.readings.push_back(r.firstLooks.front());
            out.handOvers.insert(out.handOvers.end(), r.firstLooks.begin() + 1, r.firstLooks.end());
        }
    }
    return out;
}

float median(std::vector<float> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

float deviation(const std::vector<float>& v, float around) {
    float sum = 0.0f;
    for (float x : v) sum += (x - around) * (x - around);
    return std::sqrt(sum / static_cast<float>(v.size()));
}

class HumanSkill : public ::testing::TestWithParam<HumanBot::Skill> {};

TEST_P(HumanSkill, ReadsFindsWarnsReactsAimsAndPassesAsItsSkillSays) {
    const HumanBot::Skill& skill = GetParam();
    const Plays slow = playAll(ring(60.0f, 0.65f, 1.9f), skill, 16);
    const HumanBot::Record& r = slow.record;
    ASSERT_GE(r.reactions.size(), 60u);
    const float frame = 1.0f / 60.0f;

    // The board is read before the first choice, each new arrow found before the next.
    const float reading = skill.readBoard + skill.readPerClock * kRingClocks;
    ASSERT_EQ(slow.readings.size(), 16u);
    for (float t : slow.readings) {
        EXPECT_GE(t, reading - 1e-4f);
        EXPECT_LE(t, reading + 2.0f * frame);
    }
    ASSERT_GE(slow.handOvers.size(), 50u);
    for (float t : slow.handOvers) EXPECT_GE(t, skill.findArrow - 1e-4f);
    EXPECT_LE(median(slow.handOvers), skill.findArrow + 2.0f * frame);
    // Every alignment it picks it saw coming far enough ahead, and within a turn of the arrow.
    for (float lead : r.leads) {
        EXPECT_GE(lead, skill.warning - frame);
        EXPECT_LE(lead, skill.warning + 6.0f + frame);
    }

    // Reactions lognormal about their median; the aim off by its spread.
    EXPECT_NEAR(median(r.reactions), skill.reactionMedian, 0.1f * skill.reactionMedian);
    std::vector<float> logs;
    for (float x : r.reactions) logs.push_back(std::log(x / skill.reactionMedian));
    EXPECT_NEAR(deviation(logs, 0.0f), skill.reactionSigma, 0.3f * skill.reactionSigma);
    EXPECT_NEAR(deviation(r.aimErrors, 0.0f), skill.aimError, 0.25f * skill.aimError);

    // Passed alignments and wrong targets at their shares; every shot comes from a choice.
    const double passed = static_cast<double>(r.passed) / r.choices;
    EXPECT_NEAR(passed, skill.passChance, 0.08);
    EXPECT_EQ(r.choices - r.passed, static_cast<int>(r.reactions.size()));
    EXPECT_LE(r.wrong, static_cast<int>(r.reactions.size() * skill.wrongTarget * 3 + 2));

    // A slow arrow forgives the spread of its timing; five times as fast, it does not.
    EXPECT_GE(slow.solved, 11);
    const Plays fast = playAll(ring(300.0f, 0.45f, 2.3f), skill, 16);
    EXPECT_LE(fast.solved, slow.solved - 3);
}

INSTANTIATE_TEST_SUITE_P(Skills, HumanSkill,
                         ::testing::Values(HumanBot::kNovice, HumanBot::kAverage,
                                           HumanBot::kExpert),
                         [](const ::testing::TestParamInfo<HumanBot::Skill>& info) {
                             return std::string(info.param.name);
                         });

TEST(HumanBot, ASurerHandSolvesAFastRingMoreOften) {
    const LevelData fast = ring(240.0f, 0.5f, 2.2f);
    const int novice = playAll(fast, HumanBot::kNovice, 16).solved;
    const int average = playAll(fast, HumanBot::kAverage, 16).solved;
    const int expert = playAll(fast, HumanBot::kExpert, 16).solved;
    EXPECT_LT(novice, average);
    EXPECT_LT(average, expert);
}

}  // namespace
