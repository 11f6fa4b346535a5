/*
 * Checks that fixed steps move scaled and real time apart, and that the random generator repeats
 * for a seed and keeps its ranges.
 */
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/core/Runtime.h"

using namespace engine;

TEST(Time, FixedStepsAdvanceGameAndRealTime) {
    Runtime rt;
    rt.time().setTimeScale(0.5f);
    rt.step(0.1f);
    rt.step(0.1f);
    EXPECT_EQ(rt.time().frame(), 2u);
    // Half speed turns each 0.1 step into 0.05, so two steps give 0.1 of game time and 0.2 of real
    // time.
    EXPECT_NEAR(rt.time().deltaTime(), 0.05f, 1e-6f);
    EXPECT_NEAR(rt.time().time(), 0.1, 1e-6);
    EXPECT_NEAR(rt.time().realTimeSinceStart(), 0.2, 1e-6);
    EXPECT_NEAR(rt.time().fixedUnscaledTime(), 0.2, 1e-6);
}

TEST(Random, SameSeedSameSequence) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        uint32_t x = a.nextU32();
        EXPECT_EQ(x, b.nextU32());
        differs |= x != c.nextU32();
    }
    EXPECT_TRUE(differs);
}

TEST(Random, RangesKeepTheirBounds) {
    Random r(7);
    int hits[5] = {};
    for (int i = 0; i < 20000; ++i) {
        int k = r.range(1, 6);
        ASSERT_GE(k, 1);
        ASSERT_LT(k, 6);
        ++hits[k - 1];
        float f = r.range(0.4f, 0.7f);
        ASSERT_GE(f, 0.4f);
        ASSERT_LE(f, 0.7f);
        float v = r.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
    for (int h : hits) EXPECT_GT(h, 3500);  // about 4000 each
    // An empty or reversed range gives back its first argument instead of failing.
    EXPECT_EQ(r.range(3, 3), 3);
    EXPECT_EQ(r.range(5, 2), 5);
}
