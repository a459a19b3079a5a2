/*
 * Tests the keyframe curve: evaluation between keys, behaviour outside them, key editing and the
 * JSON form. Interpolation is compared with polynomials and hand-worked numbers, so the expected
 * values do not come from the curve code itself. The wrap tests put one straight line through a
 * table of modes and times. The JSON tests read a curve, write it and read it again, then feed in
 * malformed input and look for the place named in the error text.
 */
#include "engine/core/curve.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>

namespace engine {
namespace {

// A cubic Hermite segment reproduces any cubic exactly when its keys carry the cubic's values
// and slopes, so a closed-form polynomial is an independent reference.
float cubicA(float t) {
    return t * t * t - 2.0f * t + 1.0f;
} // on [0, 2]
// The derivative of cubicA, used as the key tangent: -2 at t = 0 and 10 at t = 2.
float cubicASlope(float t) {
    return 3.0f * t * t - 2.0f;
}
float cubicB(float t) {
    // Equals 5 at t = 2, where cubicA gives 8 - 4 + 1 = 5 as well, so both pieces can share one
    // key.
    return -0.5f * (t - 2) * (t - 2) * (t - 5) + 5.0f;
} // on [2, 5]
// Product rule on (t-2)^2 (t-5). It gives 0 at t = 2 and -4.5 at t = 5.
float cubicBSlope(float t) {
    return -0.5f * (2 * (t - 2) * (t - 5) + (t - 2) * (t - 2));
}

TEST(Curve, HermiteMatchesClosedFormCubics) {
    // Key fields run time, value, in slope, out slope. The middle key arrives with slope 10 and
    // leaves with slope 0, so mixing up the two sides would bend one of the segments.
    const Curve curve({CurveKey{0, cubicA(0), 0, cubicASlope(0)},
                       CurveKey{2, cubicA(2), cubicASlope(2), cubicBSlope(2)},
                       CurveKey{5, cubicB(5), cubicBSlope(5), 0}});
    ASSERT_FLOAT_EQ(cubicA(2), cubicB(2)); // continuous at the shared key
    // A step of 0.125 is exact in binary, so t lands precisely on the keys at 2 and 5 without
    // drift.
    for (float t = 0; t <= 2.0f; t += 0.125f)
        EXPECT_NEAR(curve.evaluate(t), cubicA(t), 1e-5f) << t;
    for (float t = 2; t <= 5.0f; t += 0.125f)
        EXPECT_NEAR(curve.evaluate(t), cubicB(t), 1e-4f) << t;
}

TEST(Curve, HermiteBasisByHand) {
    // Keys (1, 2) out 3 and (3, 6) in -1: at s = 0.25 (t = 1.5), dt = 2:
    // h00 = 0.84375, h10 = 0.140625, h01 = 0.15625, h11 = -0.046875
    // value = 0.84375*2 + 0.140625*2*3 + 0.15625*6 + (-0.046875)*2*(-1) = 3.5625
    const Curve curve({CurveKey{1, 2, 0, 3}, CurveKey{3, 6, -1, 0}});
    EXPECT_NEAR(curve.evaluate(1.5f), 3.5625f, 1e-5f);
    EXPECT_FLOAT_EQ(curve.evaluate(1), 2.0f);
    EXPECT_FLOAT_EQ(curve.evaluate(3), 6.0f);
}

TEST(Curve, EmptyConstantAndSingleKey) {
    EXPECT_EQ(Curve().evaluate(3), 0.0f);
    EXPECT_EQ(Curve().evaluate(-1e9f), 0.0f);
    for (float t : {-100.0f, 0.0f, 0.5f, 1e6f})
        EXPECT_EQ(Curve::constant(4.5f).evaluate(t), 4.5f);
    // A single key has no span to loop over, so wrap modes and tangents must be ignored. Following
    // the slope of 1 from (2, 7) back to -3 would give 2 instead of 7.
    EXPECT_EQ(Curve({CurveKey{2, 7, 1, 1}}, WrapMode::Loop, WrapMode::PingPong).evaluate(-3), 7.0f);
}

TEST(Curve, LinearAndEase) {
    // Slope 5 per unit: at 1.5 the value is 10 + 0.5 * 5 = 12.5. Outside the keys the default wrap
    // holds the end values.
    const Curve line = Curve::linear(1, 10, 3, 20);
    EXPECT_NEAR(line.evaluate(2), 15.0f, 1e-5f);
    EXPECT_NEAR(line.evaluate(1.5f), 12.5f, 1e-5f);
    EXPECT_EQ(line.evaluate(0), 10.0f);
    EXPECT_EQ(line.evaluate(5), 20.0f);
    const Curve ease = Curve::easeInOut(0, 0, 1, 1);
    EXPECT_NEAR(ease.evaluate(0.5f), 0.5f, 1e-6f);
    EXPECT_NEAR(ease.evaluate(0.25f), 0.15625f, 1e-6f); // 3s^2 - 2s^3
}

TEST(Curve, StepTangentHoldsTheEarlierValue) {
    const float inf = std::numeric_limits<float>::infinity();
    // An infinite out slope marks a step. Put into the Hermite formula it would yield infinity or
    // NaN, so it needs its own path; the later key takes over exactly at its own time.
    const Curve curve({CurveKey{0, 1, 0, inf}, CurveKey{1, 5, 0, 0}});
    EXPECT_EQ(curve.evaluate(0.99f), 1.0f);
    EXPECT_EQ(curve.evaluate(1.0f), 5.0f);
}

// linear(1, 0, 3, 4): value(t) = 2 (t - 1) on [1, 3].
struct WrapCase {
    const char* name;
    WrapMode pre, post;
    float time, expected;
};
// Lets gtest print the case name in a failure instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const WrapCase& c) {
    return os << c.name;
}

class CurveWrapTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(CurveWrapTest, EvaluatesOutsideTheKeys) {
    const WrapCase& c = GetParam();
    Curve curve = Curve::linear(1, 0, 3, 4);
    curve.setPreWrap(c.pre);
    curve.setPostWrap(c.post);
    EXPECT_NEAR(curve.evaluate(c.time), c.expected, 1e-4f);
}

constexpr WrapMode C = WrapMode::Clamp, L = WrapMode::Loop, P = WrapMode::PingPong;

// Times are folded relative to the start key, over a span of 2. Loop at 3.5: 2.5 past the start
// leaves 0.5, value 1. Loop at 0.5: -0.5 becomes 1.5, value 3. Ping-pong at 5.5: 4.5 within a
// period of 4 leaves 0.5, value 1. "atEnd" expects 4, not 0, so the last key still counts as
// inside.
INSTANTIATE_TEST_SUITE_P(
    Modes, CurveWrapTest,
    ::testing::Values(WrapCase{"inside", C, C, 2.0f, 2.0f}, WrapCase{"atEnd", L, L, 3.0f, 4.0f},
                      WrapCase{"clampBefore", C, L, -5.0f, 0.0f}, WrapCase{"clampAfter", L, C, 10.0f, 4.0f},
                      WrapCase{"loopAfter", C, L, 3.5f, 1.0f}, WrapCase{"loopAfterTwice", C, L, 7.5f, 1.0f},
                      WrapCase{"loopBefore", L, C, 0.5f, 3.0f}, WrapCase{"loopBeforeFar", L, C, -2.5f, 1.0f},
                      WrapCase{"pingPongAfter", C, P, 3.5f, 3.0f},
                      WrapCase{"pingPongAfterBack", C, P, 5.5f, 1.0f},
                      WrapCase{"pingPongBefore", P, C, 0.5f, 1.0f},
                      WrapCase{"pingPongBeforeFar", P, C, -1.5f, 3.0f},
                      WrapCase{"preModeIgnoredAfter", P, C, 4.0f, 4.0f},
                      WrapCase{"postModeIgnoredBefore", C, L, 0.0f, 0.0f}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Curve, AddKeyKeepsTimeOrder) {
    Curve curve;
    // The returned index is where the key landed after sorting: time 0 goes in front of time 2,
    // and time 1 between them.
    EXPECT_EQ(curve.addKey(2, 20), 0u);
    EXPECT_EQ(curve.addKey(0, 0), 0u);
    EXPECT_EQ(curve.addKey(1, 10), 1u);
    ASSERT_EQ(curve.size(), 3u);
    EXPECT_EQ(curve.startTime(), 0.0f);
    EXPECT_EQ(curve.endTime(), 2.0f);
    EXPECT_EQ(curve.duration(), 2.0f);
    // Later keys move down by one, so the key at time 2 is now at index 1 and an index kept from
    // before is stale.
    curve.removeKey(1);
    EXPECT_EQ(curve.keys()[1].time, 2.0f);
}

TEST(CurveJson, ReadsArrayAndObjectKeys) {
    std::string error;
    auto curve = Curve::fromJson(nlohmann::json::parse(R"({
        "keys": [[0, 0, 0, 2], {"time": 1, "value": 2, "in": 2}],
        "preWrap": "loop", "postWrap": "pingpong"})"),
                                 error);
    ASSERT_TRUE(curve) << error;
    ASSERT_EQ(curve->size(), 2u);
    // The object key leaves "out" unset, which reads as slope 0.
    EXPECT_EQ(curve->keys()[1], (CurveKey{1, 2, 2, 0}));
    EXPECT_EQ(curve->preWrap(), WrapMode::Loop);
    EXPECT_EQ(curve->postWrap(), WrapMode::PingPong);
    // Values 0 to 2 with slope 2 on both sides make a straight line, hence 1 halfway.
    EXPECT_NEAR(curve->evaluate(0.5f), 1.0f, 1e-5f);

    auto round = Curve::fromJson(curve->toJson(), error);
    ASSERT_TRUE(round) << error;
    EXPECT_EQ(*round, *curve);

    // A bare number stands for a constant curve.
    auto constant = Curve::fromJson(3.5, error);
    ASSERT_TRUE(constant);
    EXPECT_EQ(constant->evaluate(100), 3.5f);

    // Keys may come in any order and are sorted by time. "step" in the key at 0 holds its value 5
    // until time 2.
    auto sorted = Curve::fromJson(nlohmann::json::parse(R"({"keys": [[2, 1], [0, 5, "step"]]})"), error);
    ASSERT_TRUE(sorted) << error;
    EXPECT_EQ(sorted->keys()[0].time, 0.0f);
    EXPECT_EQ(sorted->evaluate(1.5f), 5.0f);
    // Compares two optionals, so a failed read gives an empty one and fails here. The step key has
    // to survive writing as well.
    EXPECT_EQ(Curve::fromJson(sorted->toJson(), error), sorted);
}

struct BadJsonCase {
    const char* json;
    const char* errorPart;
};
class CurveBadJsonTest : public ::testing::TestWithParam<BadJsonCase> {};

// The text itself must be valid JSON, since parse throws on a syntax error. What is wrong in each
// row is the meaning, and the error only has to contain errorPart.
TEST_P(CurveBadJsonTest, ReportsWhere) {
    std::string error;
    auto curve = Curve::fromJson(nlohmann::json::parse(GetParam().json), error);
    EXPECT_FALSE(curve);
    EXPECT_NE(error.find(GetParam().errorPart), std::string::npos) << error;
}

// Indexes in the path count from zero: keys[1][1] is the value of the second key. Unknown names
// such as "tan" and "key" are refused rather than skipped, so a misspelling does not pass
// unnoticed.
INSTANTIATE_TEST_SUITE_P(
    Cases, CurveBadJsonTest,
    ::testing::Values(BadJsonCase{R"("x")", "expected a curve"},
                      BadJsonCase{R"({"keys": 3})", "keys: expected a list"},
                      BadJsonCase{R"({"keys": [[0]]})", "keys[0]"},
                      BadJsonCase{R"({"keys": [[0, 1], [1, "a"]]})", "keys[1][1]"},
                      BadJsonCase{R"({"keys": [{"time": 1}]})", "keys[0].value: missing"},
                      BadJsonCase{R"({"keys": [{"time": 1, "value": 1, "tan": 0}]})", "keys[0].tan: unknown"},
                      BadJsonCase{R"({"keys": [], "postWrap": "bounce"})", "bounce"},
                      BadJsonCase{R"({"key": []})", "key: unknown"}));

} // namespace
} // namespace engine
