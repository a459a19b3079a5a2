/*
 * Checks the seeded generator from its raw 32-bit draws up to the ranges, chances and geometric
 * samples it offers. Equal seeds, a reseed or a restored state must replay the same numbers, and
 * two short sequences are pinned to exact values. The rest are mostly statistical checks on fixed
 * seeds, so their outcome repeats from run to run. Integer ranges exclude the upper bound, while
 * float ranges can return both ends.
 */
#include "engine/core/random.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace engine {
namespace {

TEST(Random, SameSeedSameSequence) {
    Random a(1234), b(1234), c(1235);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        const uint32_t x = a.nextU32();
        EXPECT_EQ(x, b.nextU32());
        // Neighbouring seeds may agree on a single draw by chance, so one difference anywhere is
        // enough.
        differs |= x != c.nextU32();
    }
    EXPECT_TRUE(differs);
    // Mixed draws stay in step too.
    Random d(7), e(7);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(d.range(0.0f, 5.0f), e.range(0.0f, 5.0f));
        EXPECT_EQ(d.range(-3, 9), e.range(-3, 9));
        EXPECT_EQ(d.insideUnitSphere(), e.insideUnitSphere());
        EXPECT_EQ(d.index(17), e.index(17));
    }
}

TEST(Random, KnownSequenceIsStable) {
    // Pinned outputs (checked against an independent implementation of xoshiro128** and
    // splitmix64): a change here changes every seeded run and replay.
    Random reference(0);
    // The first output follows by hand from the second state word: 2 * 5 = 10, rotated left by 7
    // is 1280, times 9 is 11520. The state update then turns that word into 0, hence the 0 that
    // comes next.
    reference.setState({1, 2, 3, 4});
    for (uint32_t expected : {11520u, 0u, 5927040u, 70819200u, 2031721883u, 1637235492u})
        EXPECT_EQ(reference.nextU32(), expected);

    Random r(42);
    for (uint32_t expected : {1776835114u, 4165204688u, 17111135u, 2317295270u})
        EXPECT_EQ(r.nextU32(), expected);
    r.reseed(42);
    // The top 24 bits are divided by 2^24 - 1, so 1.0 itself can come out; here 6940762 / 16777215
    // is about 0.4137.
    EXPECT_EQ(r.value(), static_cast<float>(1776835114u >> 8) / 16777215.0f);
}

TEST(Random, ReseedAndStateRestart) {
    Random r(99);
    std::vector<float> firstRun;
    for (int i = 0; i < 10; ++i)
        firstRun.push_back(r.value());
    r.reseed(99);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(r.value(), firstRun[i]);
    const Random::State saved = r.state();
    const float next = r.value();
    r.value();
    r.setState(saved);
    EXPECT_EQ(r.value(), next);
}

struct IntRangeCase {
    int a, b;
};
class RandomIntRangeTest : public ::testing::TestWithParam<IntRangeCase> {};

TEST_P(RandomIntRangeTest, NeverReturnsTheUpperBound) {
    const auto [a, b] = GetParam();
    Random r(static_cast<uint32_t>(a * 31 + b));
    std::vector<int> counts(static_cast<size_t>(b - a), 0);
    const int draws = 20000;
    for (int i = 0; i < draws; ++i) {
        const int v = r.range(a, b);
        // These checks are fatal because v - a indexes counts below.
        ASSERT_GE(v, a);
        ASSERT_LT(v, b);
        ++counts[static_cast<size_t>(v - a)];
    }
    // Every value in [a, b) turns up, roughly evenly.
    const double expected = static_cast<double>(draws) / (b - a);
    for (int count : counts) {
        EXPECT_GT(count, 0);
        // For {0, 100} each value is expected 200 times and the margin is 6 * 14.14 + 1, so counts
        // from 115 to 285 pass.
        EXPECT_NEAR(count, expected, 6 * std::sqrt(expected) + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Ranges, RandomIntRangeTest,
                         ::testing::Values(IntRangeCase{0, 1}, IntRangeCase{0, 2}, IntRangeCase{-3, 3},
                                           IntRangeCase{5, 12}, IntRangeCase{-10, -7}, IntRangeCase{0, 100}));

TEST(Random, EmptyIntRangeGivesTheLowerBound) {
    Random r(5);
    EXPECT_EQ(r.range(4, 4), 4);
    EXPECT_EQ(r.range(9, 2), 9);
    EXPECT_EQ(r.index(0), 0);
    EXPECT_EQ(r.index(-3), 0);
    // The width of this range is 2^32 - 1, which does not fit in an int, so a signed b - a would
    // overflow.
    const int huge = r.range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    EXPECT_LT(huge, std::numeric_limits<int>::max());
    for (int i = 0; i < 1000; ++i) {
        const int v = r.index(3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
    }
}

struct FloatRangeCase {
    float a, b;
};
class RandomFloatRangeTest : public ::testing::TestWithParam<FloatRangeCase> {};

TEST_P(RandomFloatRangeTest, StaysInsideAndReachesBothEnds) {
    const auto [a, b] = GetParam();
    // The case {10, -10} passes its bounds reversed, so sort them first.
    const float lo = std::min(a, b), hi = std::max(a, b);
    Random r(2024);
    float seenMin = hi, seenMax = lo;
    for (int i = 0; i < 200000; ++i) {
        const float v = r.range(a, b);
        ASSERT_GE(v, lo);
        ASSERT_LE(v, hi);
        seenMin = std::min(seenMin, v);
        seenMax = std::max(seenMax, v);
    }
    const float span = hi - lo;
    // For {1000, 1000.5} the margin is 0.00005, less than the float spacing of about 0.00006
    // there, so both ends must be hit exactly.
    EXPECT_LT(seenMin - lo, 1e-4f * span);
    EXPECT_LT(hi - seenMax, 1e-4f * span);
}

INSTANTIATE_TEST_SUITE_P(Ranges, RandomFloatRangeTest,
                         ::testing::Values(FloatRangeCase{0, 1}, FloatRangeCase{-2.5f, 7.25f},
                                           FloatRangeCase{0.1f, 0.3f}, FloatRangeCase{10, -10},
                                           FloatRangeCase{1000, 1000.5f}));

TEST(Random, FloatEndsAreExactlyReachable) {
    // Each end has probability 2^-24 per draw; with a fixed seed this loop is deterministic.
    Random r(1);
    bool sawA = false, sawB = false;
    // The cap is about six times 2^24, the mean wait for one end.
    for (int i = 0; i < 100000000 && !(sawA && sawB); ++i) {
        const float x = r.range(2.0f, 5.0f);
        sawA |= x == 2.0f;
        sawB |= x == 5.0f;
    }
    EXPECT_TRUE(sawA);
    EXPECT_TRUE(sawB);
    Random v(3);
    for (int i = 0; i < 10000; ++i) {
        const float x = v.value();
        ASSERT_GE(x, 0.0f);
        ASSERT_LE(x, 1.0f);
    }
}

TEST(Random, ChanceExtremes) {
    Random r(8);
    int hits = 0;
    for (int i = 0; i < 10000; ++i) {
        EXPECT_FALSE(r.chance(0.0f));
        EXPECT_TRUE(r.chance(1.0f));
        hits += r.chance(0.25f);
    }
    // The standard deviation is sqrt(10000 * 0.25 * 0.75), about 43, so 200 allows more than four
    // of them.
    EXPECT_NEAR(hits, 2500, 200);
}

TEST(Random, GeometricSamples) {
    Random r(77);
    Vec3 sphereSum(0), dirSum(0);
    for (int i = 0; i < 20000; ++i) {
        const Vec3 p = r.insideUnitSphere();
        ASSERT_LE(sqrMagnitude(p), 1.0f);
        sphereSum += p;
        const Vec3 d = r.onUnitSphere();
        ASSERT_NEAR(magnitude(d), 1.0f, 1e-5f);
        dirSum += d;
        const Vec2 c = r.insideUnitCircle();
        ASSERT_LE(glm::dot(c, c), 1.0f);
        const Quat q = r.rotation();
        ASSERT_NEAR(glm::length(q), 1.0f, 1e-5f);
    }
    // Centred on the origin.
    EXPECT_LT(magnitude(sphereSum / 20000.0f), 0.03f);
    // The mean of 20000 random unit vectors has a typical length of 1 / sqrt(20000), about 0.007,
    // so 0.03 leaves a factor of four.
    EXPECT_LT(magnitude(dirSum / 20000.0f), 0.03f);
}

} // namespace
} // namespace engine
