/*
 * Pins down the conventions and edge cases of the engine's maths helpers: rotations, poses,
 * scalars, vectors, smoothing and colours. The first tests fix the axes and signs, with yaw
 * turning forward to the right and pitch turning it down, and the rotation tests after them build
 * on that. Rotations are mostly compared by the angle between them or by what they do to a vector,
 * because different numbers can describe the same rotation. Many of the remaining checks feed in
 * zero, NaN, swapped limits or oversized steps and expect a defined result.
 */
#include "engine/core/math.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>

namespace engine {
namespace {

// Angles in [0, 360) compared on the circle.
float circularDifference(float a, float b) {
    // 359.99 and 0.01 count as 0.02 apart, where plain subtraction would give almost 360.
    return std::fabs(deltaAngle(a, b));
}

// A failure is reported at these lines, not at the caller's. Each axis is checked even when an
// earlier one has failed.
void expectVecNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The lookRotation tests assert this first, because one NaN would make their later comparisons
// fail without showing the cause.
bool isFinite(const Quat& q) {
    return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

// ---------------------------------------------------------------------------------------
// Axis and sign conventions

TEST(MathConventions, PositiveYawTurnsForwardTowardRight) {
    expectVecNear(fromEuler(Vec3(0, 90, 0)) * kForward, kRight);
    // Both ways of building a yaw must agree on the sign.
    expectVecNear(angleAxis(90, kUp) * kForward, kRight);
}

TEST(MathConventions, PositivePitchLooksDown) {
    const Vec3 f = fromEuler(Vec3(30, 0, 0)) * kForward;
    EXPECT_LT(f.y, 0.0f);
    // A pitch of 30 gives about (0, -0.5, 0.866): forward is +z and tips towards -y.
    expectVecNear(f, Vec3(0, -std::sin(toRadians(30)), std::cos(toRadians(30))));
    expectVecNear(fromEuler(Vec3(90, 0, 0)) * kForward, kDown);
}

TEST(MathConventions, EulerAppliesRollThenPitchThenYaw) {
    const Vec3 e(20, 35, 50);
    // Quaternion products act from right to left on a vector, so the roll about forward comes
    // first and the yaw last. Swapping factors gives a different rotation.
    const Quat expected = angleAxis(e.y, kUp) * angleAxis(e.x, kRight) * angleAxis(e.z, kForward);
    EXPECT_LT(angleBetween(fromEuler(e), expected), 1e-3f);
    // Rotating a vector step by step gives the same result.
    const Vec3 v(0.3f, -0.4f, 0.8f);
    const Vec3 stepwise = angleAxis(e.y, kUp) * (angleAxis(e.x, kRight) * (angleAxis(e.z, kForward) * v));
    expectVecNear(fromEuler(e) * v, stepwise);
}

TEST(MathConventions, SignedAngleMatchesYaw) {
    // The sign is taken around the third argument: a turn from forward to right about up is
    // positive, as for yaw.
    EXPECT_NEAR(signedAngle(kForward, kRight, kUp), 90.0f, 1e-4f);
    EXPECT_NEAR(signedAngle(kForward, kLeft, kUp), -90.0f, 1e-4f);
    EXPECT_NEAR(angle(kForward, kBack), 180.0f, 1e-4f);
    // A zero vector has no direction. The angle is defined as 0 instead of the NaN that dividing
    // by its length would produce.
    EXPECT_EQ(angle(Vec3(0), kForward), 0.0f);
}

// ---------------------------------------------------------------------------------------
// lookRotation

struct LookCase {
    // Used as the gtest name suffix, so it must be unique and alphanumeric.
    const char* name;
    Vec3 forward;
    float yaw;
    float pitch;
};
std::ostream& operator<<(std::ostream& os, const LookCase& c) {
    return os << c.name;
}

class LookRotationTest : public ::testing::TestWithParam<LookCase> {};

TEST_P(LookRotationTest, GivesExpectedYawAndPitch) {
    const LookCase& c = GetParam();
    const Quat q = lookRotation(c.forward);
    ASSERT_TRUE(isFinite(q));
    const Vec3 e = toEuler(q);
    EXPECT_LT(circularDifference(e.y, c.yaw), 1e-3f) << "yaw " << e.y;
    EXPECT_LT(circularDifference(e.x, c.pitch), 1e-3f) << "pitch " << e.x;
    EXPECT_LT(circularDifference(e.z, 0.0f), 1e-3f) << "roll " << e.z;
    // The input may have any length, such as (7, 0, 0), so it is normalised before being compared
    // with the rotated unit vector.
    expectVecNear(q * kForward, glm::normalize(c.forward));
    // Looking straight up or down puts the top on the horizon, where y is 0 apart from rounding;
    // hence the small negative allowance.
    EXPECT_GE((q * kUp).y, -1e-6f) << "the view's top stays on the upper side";
}

// Looking down is a positive pitch, so (0, -1, 1) gives 45, while (0, 1, -1) looks back and up:
// yaw 180 and pitch -45, written as 315. Straight up and down leave the heading open, and yaw 0 is
// the expected choice.
INSTANTIATE_TEST_SUITE_P(
    Directions, LookRotationTest,
    ::testing::Values(LookCase{"forward", kForward, 0, 0}, LookCase{"right", kRight, 90, 0},
                      LookCase{"back", kBack, 180, 0}, LookCase{"left", kLeft, 270, 0},
                      LookCase{"longRight", Vec3(7, 0, 0), 90, 0}, LookCase{"diagonal", Vec3(1, 0, 1), 45, 0},
                      LookCase{"downAhead", Vec3(0, -1, 1), 0, 45},
                      LookCase{"upBehind", Vec3(0, 1, -1), 180, 315}, LookCase{"straightDown", kDown, 0, 90},
                      LookCase{"straightUp", kUp, 0, 270}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(LookRotation, ZeroForwardKeepsTheRotation) {
    const Quat q = lookRotation(Vec3(0));
    ASSERT_TRUE(isFinite(q));
    EXPECT_LT(angleBetween(q, kIdentity), 1e-4f);

    const Quat current = fromEuler(Vec3(10, 200, 5));
    // The third argument is returned when forward gives no direction; without it the result is the
    // identity, as above. An object with nothing to look at thus keeps its rotation.
    const Quat kept = lookRotation(Vec3(0), kUp, current);
    ASSERT_TRUE(isFinite(kept));
    EXPECT_LT(angleBetween(kept, current), 1e-4f);
    // A length of 1e-7 is treated as zero too, since its direction is mostly rounding noise.
    EXPECT_LT(angleBetween(lookRotation(Vec3(1e-7f, 0, 0), kUp, current), current), 1e-4f);
}

TEST(LookRotation, StraightUpOrDownIsFiniteWithAnyUp) {
    // Up is tried parallel, opposite and perpendicular to forward, and as zero. In the parallel
    // and zero cases the cross product vanishes, so another axis has to be picked. The forward of
    // length 1e-3 is short but must still count as a direction.
    for (Vec3 up : {kUp, kDown, kForward, Vec3(0)}) {
        for (Vec3 forward : {kUp, kDown, kForward, kBack, Vec3(0, 1e-3f, 0)}) {
            const Quat q = lookRotation(forward, up);
            ASSERT_TRUE(isFinite(q));
            EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
            expectVecNear(q * kForward, glm::normalize(forward));
        }
    }
}

TEST(LookRotation, UsesTheGivenUp) {
    const Quat q = lookRotation(kForward, kRight); // rolled so the top points right
    // Up and forward are perpendicular here, so both can be met exactly.
    expectVecNear(q * kUp, kRight);
    expectVecNear(q * kForward, kForward);
}

// ---------------------------------------------------------------------------------------
// Euler round trip

class EulerRoundTripTest : public ::testing::TestWithParam<Vec3> {};

TEST_P(EulerRoundTripTest, ReadsBackTheSameRotationInRange) {
    const Vec3 input = GetParam();
    const Quat q = fromEuler(input);
    const Vec3 e = toEuler(q);
    for (int i = 0; i < 3; ++i) {
        // The range is half open: a full turn has to read as 0, not 360, even after rounding.
        EXPECT_GE(e[i], 0.0f);
        EXPECT_LT(e[i], 360.0f);
    }
    // Compares rotations and not angles, because the angles read back may be another triple for
    // the same rotation.
    EXPECT_LT(angleBetween(fromEuler(e), q), 2e-3f) << e.x << " " << e.y << " " << e.z;
}

// Covers more than a full turn (720), pitch at exactly 90 either way, and pitch beyond 90.
INSTANTIATE_TEST_SUITE_P(Angles, EulerRoundTripTest,
                         ::testing::Values(Vec3(0, 0, 0), Vec3(10, 20, 30), Vec3(-10, -20, -30),
                                           Vec3(45, 135, 225), Vec3(0, 359.5f, 0), Vec3(0, -90, 0),
                                           Vec3(0, 720, 0), Vec3(80, 300, 10), Vec3(-80, 10, 300),
                                           Vec3(90, 30, 0), Vec3(-90, 30, 0), Vec3(90, 30, 40),
                                           Vec3(120, 0, 0), Vec3(180, 0, 0), Vec3(0, 0, 180)));

// Away from gimbal lock (pitch within +-89) the same three angles come back, wrapped.
class EulerReadBackTest : public ::testing::TestWithParam<Vec3> {};

TEST_P(EulerReadBackTest, ReadsBackTheSameAngles) {
    const Vec3 input = GetParam();
    const Vec3 e = toEuler(fromEuler(input));
    for (int i = 0; i < 3; ++i)
        EXPECT_LT(circularDifference(e[i], input[i]), 2e-3f) << i << ": " << e[i];
}

// Pitches of 90 and more are left to the round-trip table above. There the triple is not unique:
// (120, 0, 0) is the same rotation as (60, 180, 180), so comparing angle by angle would not work.
INSTANTIATE_TEST_SUITE_P(Angles, EulerReadBackTest,
                         ::testing::Values(Vec3(0, 0, 0), Vec3(10, 20, 30), Vec3(-10, -20, -30),
                                           Vec3(45, 135, 225), Vec3(0, 359.5f, 0), Vec3(0, -90, 0),
                                           Vec3(0, 720, 0), Vec3(80, 300, 10), Vec3(-80, 10, 300),
                                           Vec3(89, 45, 45), Vec3(-89, 200, 100), Vec3(0, 0, 180)));

TEST(Euler, ReadBackWrapsNegativeAngles) {
    EXPECT_NEAR(toEuler(fromEuler(Vec3(0, -90, 0))).y, 270.0f, 1e-3f);
    EXPECT_NEAR(toEuler(fromEuler(Vec3(-30, 0, 0))).x, 330.0f, 1e-3f);
    EXPECT_NEAR(toEuler(fromEuler(Vec3(0, 0, -1))).z, 359.0f, 1e-3f);
    const Vec3 zero = toEuler(kIdentity);
    EXPECT_EQ(zero, Vec3(0));
    // Negative zero compares equal to zero, so the check above would miss it; the sign bit shows
    // it.
    EXPECT_FALSE(std::signbit(zero.x) || std::signbit(zero.y) || std::signbit(zero.z));
}

TEST(Euler, GimbalLockIsFiniteAndKeepsTheDirection) {
    // At pitch 90 yaw and roll turn about the same vertical axis, so only their difference is
    // fixed. With roll set to 0 the yaw must carry 30 - 40 = -10, which reads as 350.
    const Quat q = fromEuler(Vec3(90, 30, 40));
    const Vec3 e = toEuler(q);
    EXPECT_NEAR(e.x, 90.0f, 1e-3f);
    EXPECT_EQ(e.z, 0.0f);
    EXPECT_LT(angleBetween(fromEuler(e), q), 1e-2f);
}

// ---------------------------------------------------------------------------------------
// Quaternion helpers

TEST(Rotation, AngleBetweenAndRotateTowards) {
    const Quat a = kIdentity, b = angleAxis(90, kUp);
    EXPECT_NEAR(angleBetween(a, b), 90.0f, 1e-4f);
    // A quaternion and its negative are the same rotation, so the angle between them has to be 0
    // and not 360.
    EXPECT_NEAR(angleBetween(b, -b), 0.0f, 1e-3f);
    const Quat step = rotateTowards(a, b, 30);
    EXPECT_NEAR(angleBetween(a, step), 30.0f, 1e-3f);
    EXPECT_NEAR(angleBetween(step, b), 60.0f, 1e-3f);
    // A step larger than the remaining angle stops at the target.
    EXPECT_LT(angleBetween(rotateTowards(a, b, 500), b), 1e-4f);
    // A negative step turns away from the target, but no further than the opposite rotation. From
    // 90 degrees apart it can move only 90 more, even though 500 are asked for.
    const Quat away = rotateTowards(a, b, -500);
    EXPECT_NEAR(angleBetween(away, b), 180.0f, 1e-2f);
}

TEST(Rotation, SlerpAndLerpClampTheFactor) {
    const Quat a = kIdentity, b = angleAxis(120, kUp);
    EXPECT_LT(angleBetween(slerp(a, b, 2.0f), b), 1e-3f);
    EXPECT_LT(angleBetween(slerp(a, b, -1.0f), a), 1e-3f);
    EXPECT_LT(angleBetween(lerp(a, b, 2.0f), b), 1e-3f);
    EXPECT_NEAR(angleBetween(slerp(a, b, 0.25f), a), 30.0f, 1e-3f);
    // The unclamped form goes past the end: 1.5 * 120 = 180.
    EXPECT_NEAR(angleBetween(slerpUnclamped(a, b, 1.5f), a), 180.0f, 1e-2f);
    // Shortest arc: -b is the same rotation.
    EXPECT_NEAR(angleBetween(slerp(a, -b, 0.5f), a), 60.0f, 1e-3f);
}

TEST(Rotation, YawOnlyKeepsTheHeading) {
    struct Case {
        Vec3 euler;
        float yaw;
    };
    // With pitch at 90 or -90 the forward vector is vertical and has no heading of its own, yet
    // the yaw of 70 has to come back. The case with a roll of 90 must not leak into the yaw.
    for (Case c : {Case{{30, 40, 50}, 40}, Case{{-60, 200, 0}, 200}, Case{{0, 0, 90}, 0},
                   Case{{90, 70, 0}, 70}, Case{{-90, 70, 0}, 70}}) {
        // The cases share one test, so the trace tells which yaw failed.
        SCOPED_TRACE(c.yaw);
        const Quat y = yawOnly(fromEuler(c.euler));
        const Vec3 e = toEuler(y);
        EXPECT_LT(circularDifference(e.y, c.yaw), 1e-2f);
        EXPECT_LT(circularDifference(e.x, 0), 1e-3f);
        EXPECT_LT(circularDifference(e.z, 0), 1e-3f);
    }
}

TEST(Rotation, FromToRotation) {
    expectVecNear(fromToRotation(kForward, kRight) * kForward, kRight);
    // Opposite vectors have a zero cross product, so a perpendicular axis must be chosen. Only the
    // end point is checked, since many axes would do.
    expectVecNear(fromToRotation(kForward, kBack) * kForward, kBack);
    EXPECT_LT(angleBetween(fromToRotation(Vec3(0), kUp), kIdentity), 1e-4f);
}

TEST(Pose, ComposesAndInverts) {
    const Pose a{Vec3(1, 2, 3), fromEuler(Vec3(10, 20, 30))};
    const Pose b{Vec3(-4, 0, 2), fromEuler(Vec3(0, 90, 0))};
    const Vec3 p(0.5f, -1, 2);
    // In a * b the right-hand pose is applied first, as with the quaternions.
    expectVecNear((a * b).transformPoint(p), a.transformPoint(b.transformPoint(p)), 1e-4f);
    expectVecNear(a.inverse().transformPoint(a.transformPoint(p)), p, 1e-4f);
    // The direct inverse must agree with building the inverse pose and applying it.
    expectVecNear(a.inverseTransformPoint(a.transformPoint(p)), p, 1e-4f);
}

// ---------------------------------------------------------------------------------------
// Scalars

struct RoundCase {
    float input;
    int expected;
};
class RoundToIntTest : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundToIntTest, HalvesGoToEven) {
    EXPECT_EQ(roundToInt(GetParam().input), GetParam().expected) << GetParam().input;
    // The float version follows the same rule; for -0.5 a result of negative zero still compares
    // equal to 0.
    EXPECT_EQ(roundHalfEven(GetParam().input), static_cast<float>(GetParam().expected));
}

// 16.5 goes to 16 but 17.5 to 18, each to the even neighbour. Floats of the size of 8388609 have
// no fraction bits, so rounding by adding 0.5 would turn it into 8388610.
INSTANTIATE_TEST_SUITE_P(Values, RoundToIntTest,
                         ::testing::Values(RoundCase{16.5f, 16}, RoundCase{17.5f, 18}, RoundCase{2.5f, 2},
                                           RoundCase{3.5f, 4}, RoundCase{0.5f, 0}, RoundCase{-0.5f, 0},
                                           RoundCase{-1.5f, -2}, RoundCase{-2.5f, -2}, RoundCase{1.49f, 1},
                                           RoundCase{1.51f, 2}, RoundCase{-1.51f, -2}, RoundCase{0.0f, 0},
                                           RoundCase{7.0f, 7}, RoundCase{8388609.0f, 8388609}));

// Casting NaN or a float outside the int range is undefined in C++, so these inputs have to be
// caught before the cast.
TEST(RoundToInt, SaturatesAndMapsNanToZero) {
    EXPECT_EQ(roundToInt(3e9f), std::numeric_limits<int>::max());
    EXPECT_EQ(roundToInt(-3e9f), std::numeric_limits<int>::min());
    EXPECT_EQ(roundToInt(std::numeric_limits<float>::quiet_NaN()), 0);
    // Floor goes towards minus infinity, where a plain cast would cut -0.5 to 0.
    EXPECT_EQ(floorToInt(-0.5f), -1);
    EXPECT_EQ(ceilToInt(0.2f), 1);
}

struct ClampCase {
    float value, min, max, expected;
};
class ClampTest : public ::testing::TestWithParam<ClampCase> {};

// The order of the two tests shows only when min is above max, a case std::clamp leaves undefined.
// For 5 with min 10 and max 0 the minimum test comes first and gives 10.
TEST_P(ClampTest, TestsTheMinimumFirst) {
    const ClampCase& c = GetParam();
    EXPECT_EQ(clamp(c.value, c.min, c.max), c.expected);
    // The cases hold whole numbers, so the casts lose nothing and the int version must give the
    // same answers.
    EXPECT_EQ(clamp(static_cast<int>(c.value), static_cast<int>(c.min), static_cast<int>(c.max)),
              static_cast<int>(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Values, ClampTest,
                         ::testing::Values(ClampCase{5, 0, 10, 5}, ClampCase{-5, 0, 10, 0},
                                           ClampCase{15, 0, 10, 10},
                                           // min > max: below min gives min, else above max gives max.
                                           ClampCase{-5, 10, 0, 10}, ClampCase{5, 10, 0, 10},
                                           ClampCase{15, 10, 0, 0}, ClampCase{10, 10, 0, 0}));

struct LerpCase {
    float a, b, t, expected;
};
class LerpTest : public ::testing::TestWithParam<LerpCase> {};

TEST_P(LerpTest, ClampsTheFactor) {
    const LerpCase& c = GetParam();
    EXPECT_FLOAT_EQ(lerp(c.a, c.b, c.t), c.expected);
    // Runs the same numbers through the vector and colour overloads, so that their clamping cannot
    // drift from the scalar one.
    const Vec3 v = lerp(Vec3(c.a), Vec3(c.b), c.t);
    EXPECT_FLOAT_EQ(v.x, c.expected);
    EXPECT_FLOAT_EQ(v.z, c.expected);
    const Color col = lerp(Color{c.a, c.a, c.a, c.a}, Color{c.b, c.b, c.b, c.b}, c.t);
    EXPECT_FLOAT_EQ(col.r, c.expected);
    EXPECT_FLOAT_EQ(col.a, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Values, LerpTest,
                         ::testing::Values(LerpCase{0, 10, 0.5f, 5}, LerpCase{0, 10, 0, 0},
                                           LerpCase{0, 10, 1, 10}, LerpCase{0, 10, 1.5f, 10},
                                           LerpCase{0, 10, -0.5f, 0}, LerpCase{10, 0, 2, 0},
                                           LerpCase{-4, 4, 0.25f, -2}));

TEST(Lerp, UnclampedExtrapolates) {
    EXPECT_FLOAT_EQ(lerpUnclamped(0, 10, 1.5f), 15.0f);
    EXPECT_FLOAT_EQ(lerpUnclamped(0, 10, -0.5f), -5.0f);
    EXPECT_FLOAT_EQ(inverseLerp(10, 20, 15), 0.5f);
    // Unlike lerpUnclamped, inverseLerp clamps: 30 lies at 2.0 between 10 and 20 but gives 1.
    EXPECT_FLOAT_EQ(inverseLerp(10, 20, 30), 1.0f);
    // Equal ends would divide by zero; the result is 0 instead.
    EXPECT_FLOAT_EQ(inverseLerp(10, 10, 30), 0.0f);
}

TEST(Angles, DeltaAndLerpTakeTheShortWay) {
    EXPECT_FLOAT_EQ(deltaAngle(350, 10), 20.0f);
    EXPECT_FLOAT_EQ(deltaAngle(10, 350), -20.0f);
    // Exactly half a turn is reported as +180. 540 is one full turn more and gives the same.
    EXPECT_FLOAT_EQ(deltaAngle(0, 180), 180.0f);
    EXPECT_FLOAT_EQ(deltaAngle(0, 540), 180.0f);
    // The result is not wrapped: 350 + 0.5 * 20 = 360. In the next line the factor 3 is clamped to
    // 1, giving 370.
    EXPECT_FLOAT_EQ(lerpAngle(350, 10, 0.5f), 360.0f);
    EXPECT_FLOAT_EQ(lerpAngle(350, 10, 3.0f), 370.0f);
    EXPECT_FLOAT_EQ(moveTowardsAngle(350, 10, 5), 355.0f);
    // When the step covers the remaining 20 degrees the target is returned as given, so 10 and not
    // 370.
    EXPECT_FLOAT_EQ(moveTowardsAngle(350, 10, 50), 10.0f);
    EXPECT_NEAR(toDegrees(toRadians(123.0f)), 123.0f, 1e-4f);
}

TEST(Scalars, RepeatAndPingPong) {
    EXPECT_FLOAT_EQ(repeat(7, 3), 1.0f);
    // The result stays in [0, length) for negative input as well, where fmod would return -1.
    EXPECT_FLOAT_EQ(repeat(-1, 3), 2.0f);
    EXPECT_FLOAT_EQ(repeat(3, 3), 0.0f);
    // 3 - 1e-9 rounds to exactly 3 as a float, which would break the upper bound, so this case
    // needs extra care.
    EXPECT_LT(repeat(-1e-9f, 3), 3.0f);
    EXPECT_FLOAT_EQ(pingPong(0.5f, 2), 0.5f);
    EXPECT_FLOAT_EQ(pingPong(2.5f, 2), 1.5f);
    // The period is twice the length: 4.5 less 4 leaves 0.5. For 2.5 the value is on its way back,
    // 4 - 2.5 = 1.5.
    EXPECT_FLOAT_EQ(pingPong(4.5f, 2), 0.5f);
    EXPECT_FLOAT_EQ(pingPong(-0.5f, 2), 0.5f);
}

TEST(Scalars, Approximately) {
    EXPECT_TRUE(approximately(1.0f, 1.0f));
    EXPECT_TRUE(approximately(0.0f, 0.0f));
    EXPECT_TRUE(approximately(0.0f, -0.0f));
    EXPECT_TRUE(approximately(1.0f, 1.0f + 1e-7f));
    // The tolerance grows with the numbers: a gap of 0.0005 passes at 1000, while 0.0001 fails at
    // 1.
    EXPECT_TRUE(approximately(1000.0f, 1000.0005f));
    EXPECT_FALSE(approximately(1.0f, 1.0001f));
    EXPECT_FALSE(approximately(0.0f, 1e-30f)); // near zero only a few smallest floats count
    EXPECT_TRUE(approximately(0.0f, kEpsilon));
}

// ---------------------------------------------------------------------------------------
// Vectors

struct NormalizeCase {
    Vec3 input;
    // True when the input is short enough to count as zero.
    bool zero;
};
class NormalizeOrZeroTest : public ::testing::TestWithParam<NormalizeCase> {};

TEST_P(NormalizeOrZeroTest, TinyVectorsGiveZero) {
    const Vec3 n = normalizeOrZero(GetParam().input);
    ASSERT_TRUE(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z));
    if (GetParam().zero)
        EXPECT_EQ(n, Vec3(0));
    else
        EXPECT_NEAR(magnitude(n), 1.0f, 1e-6f);
}

// The cutoff is on the length and lies between 9e-6 and 2e-5. (5e-6, 5e-6, 5e-6) has length of
// about 8.7e-6 and still counts as zero.
INSTANTIATE_TEST_SUITE_P(
    Values, NormalizeOrZeroTest,
    ::testing::Values(NormalizeCase{Vec3(0), true}, NormalizeCase{Vec3(1e-6f, 0, 0), true},
                      NormalizeCase{Vec3(5e-6f, 5e-6f, 5e-6f), true}, NormalizeCase{Vec3(0, 9e-6f, 0), true},
                      NormalizeCase{Vec3(0, 2e-5f, 0), false}, NormalizeCase{Vec3(3, 4, 0), false},
                      NormalizeCase{Vec3(-1e3f, 1e3f, 0), false}));

TEST(Vectors, Basics) {
    EXPECT_FLOAT_EQ(magnitude(Vec3(3, 4, 0)), 5.0f);
    EXPECT_FLOAT_EQ(distance(Vec3(1, 1, 1), Vec3(1, 4, 5)), 5.0f);
    // The normal need not have unit length; (0, 5, 0) must act like (0, 1, 0). This result and
    // that of project below add up to the input.
    expectVecNear(projectOnPlane(Vec3(1, 2, 3), Vec3(0, 5, 0)), Vec3(1, 0, 3));
    // A zero normal describes no plane, so the vector comes back unchanged.
    expectVecNear(projectOnPlane(Vec3(1, 2, 3), Vec3(0)), Vec3(1, 2, 3));
    expectVecNear(project(Vec3(1, 2, 3), Vec3(0, 5, 0)), Vec3(0, 2, 0));
    expectVecNear(clampMagnitude(Vec3(3, 4, 0), 1), Vec3(0.6f, 0.8f, 0));
    EXPECT_EQ(normalizeOrZero(Vec2(0, 1e-6f)), Vec2(0));
}

TEST(MoveTowards, DoesNotPassTheTarget) {
    EXPECT_FLOAT_EQ(moveTowards(0, 10, 3), 3.0f);
    EXPECT_FLOAT_EQ(moveTowards(9, 10, 3), 10.0f);
    EXPECT_FLOAT_EQ(moveTowards(10, 0, 3), 7.0f);
    EXPECT_FLOAT_EQ(moveTowards(1, 0, 3), 0.0f);

    Vec3 p(0);
    const Vec3 target(3, 4, 0);
    // The distance is 5, so the eighth step of 0.7 arrives and the last two must stay put.
    for (int i = 0; i < 10; ++i) {
        p = moveTowards(p, target, 0.7f);
        EXPECT_LE(distance(Vec3(0), p), 5.0f + 1e-5f);
    }
    // Exact equality: the last step has to return the target itself and not a point close to it.
    EXPECT_EQ(p, target);
    // With no distance left, the direction would be a division by zero.
    EXPECT_EQ(moveTowards(target, target, 1), target);
}

// ---------------------------------------------------------------------------------------
// smoothDamp

struct DampCase {
    float start, target, smoothTime, dt;
};
class SmoothDampTest : public ::testing::TestWithParam<DampCase> {};

TEST_P(SmoothDampTest, ConvergesWithoutOvershoot) {
    const DampCase& c = GetParam();
    float x = c.start, velocity = 0;
    // Plus or minus one, so the same two checks serve rising and falling cases.
    const float direction = sign(c.target - c.start);
    float previous = x;
    for (float t = 0; t < c.smoothTime * 12; t += c.dt) {
        // The velocity is passed by reference and carries the motion from one call to the next, so
        // each smoothed value needs its own variable.
        x = smoothDamp(x, c.target, velocity, c.smoothTime, c.dt);
        EXPECT_LE((x - c.target) * direction, 0.0f) << "overshot at t=" << t;
        EXPECT_GE((x - previous) * direction, 0.0f) << "moved backward at t=" << t;
        previous = x;
    }
    EXPECT_NEAR(x, c.target, 1e-3f * std::fabs(c.target - c.start));

    Vec3 v(c.start), vel(0);
    // The axes have different goals, so the check is on the distance, which must not grow from one
    // step to the next.
    const Vec3 goal(c.target, -c.target, 2 * c.target);
    const float startDistance = distance(v, goal);
    for (float t = 0; t < c.smoothTime * 12; t += c.dt) {
        const float before = distance(v, goal);
        v = smoothDamp(v, goal, vel, c.smoothTime, c.dt);
        EXPECT_LE(distance(v, goal), before + 1e-5f);
    }
    EXPECT_NEAR(distance(v, goal), 0.0f, 1e-3f * startDistance + 1e-5f);
}

// Two rows use a time step longer than the smooth time (0.1 against 0.05, 0.5 against 0.1), where
// a simple explicit integration step could overshoot.
INSTANTIATE_TEST_SUITE_P(Values, SmoothDampTest,
                         ::testing::Values(DampCase{0, 10, 0.3f, 1 / 60.0f}, DampCase{10, 0, 0.3f, 1 / 60.0f},
                                           DampCase{0, 1, 0.05f, 0.1f}, DampCase{-5, 5, 2.0f, 0.02f},
                                           DampCase{0, 100, 0.1f, 0.5f}));

TEST(SmoothDamp, RespectsMaxSpeedAndZeroDt) {
    float velocity = 0;
    float x = 0;
    for (int i = 0; i < 10; ++i) {
        // The last argument limits the speed: 5 per second over 0.1 seconds allows at most 0.5 per
        // step, however far away the target is.
        const float next = smoothDamp(x, 100, velocity, 0.1f, 0.1f, 5.0f);
        EXPECT_LE(next - x, 5.0f * 0.1f + 1e-4f);
        x = next;
    }
    velocity = 3;
    // With no time passed, neither value nor velocity may change. Deriving a velocity by dividing
    // by this step would give NaN or infinity.
    EXPECT_EQ(smoothDamp(1.0f, 5.0f, velocity, 0.2f, 0.0f), 1.0f);
    EXPECT_EQ(velocity, 3.0f);
    // Roughly smoothTime to cover most of the way (critically damped).
    velocity = 0;
    x = 0;
    // Sixty steps make one second, twice the smooth time, so the value must be well on its way but
    // not yet at the target.
    for (int i = 0; i < 60; ++i)
        x = smoothDamp(x, 1, velocity, 0.5f, 1 / 60.0f);
    EXPECT_GT(x, 0.4f);
    EXPECT_LT(x, 0.95f);
}

// ---------------------------------------------------------------------------------------
// Colours

TEST(Color, ConstantsAndOperators) {
    EXPECT_EQ(Color::white, (Color{1, 1, 1, 1}));
    EXPECT_EQ(Color::clear.a, 0.0f);
    // Colours multiply channel by channel, so white leaves the other colour unchanged.
    EXPECT_EQ(Color::red * Color::white, Color::red);
    EXPECT_EQ(Color::white.withAlpha(0.5f).a, 0.5f);
    // Checked at compile time, which also requires the constants to be usable in constant
    // expressions.
    static_assert(Color::black.r == 0.0f && Color::black.a == 1.0f);
    // Alpha is blended like the other channels; both ends are opaque, so it stays 1.
    EXPECT_EQ(lerp(Color::black, Color::white, 0.5f), (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(lerp(Color::black, Color::white, 7.0f), Color::white);
    // A default colour is opaque, not transparent.
    EXPECT_EQ(Color{}.a, 1.0f);
}

} // namespace
} // namespace engine
