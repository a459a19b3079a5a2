/*
 * Poses a small leg rig in a fresh world for each case, steps once so LegIK records its rest pose,
 * then moves the ankle and steps again to compare the knee target and the facing of knee and ankle
 * with values worked out by hand.
 */
#include "engine/scene/world.h"
#include "gameplay/gameplay_types.h"
#include "gameplay/ik/leg_ik.h"
#include "support/test_world.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using engine::SceneObject;
using engine::Vec3;
using kx::LegIK;

// A hip at (0, 1, 0) with its knee under an IK target halfway down and its ankle 1 m below;
// the ankle is then moved by the test as a walker's foot placement would move it.
TEST(LegIKTest, KneeBendsOutByTheAnklesShortfallAndTheSegmentsStayJoined) {
    registerGameplayTypes();
    struct Case {
        float ankleRise; // metres the ankle comes up toward the hip
        float expectedOffset;
    };
    // The last case stretches the leg to 1.2 m, past its rest length of 1 m; the offset stays 0
    // rather than going negative.
    const Case cases[] = {{0.0f, 0.0f}, {0.1f, 0.1f}, {0.3f, 0.3f}, {-0.2f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE("ankle up by " + std::to_string(c.ankleRise));
        test::TestWorld world;
        SceneObject& hip = world.object("Hip");
        hip.node().setPosition(Vec3(0.0f, 1.0f, 0.0f));
        SceneObject& target = world.object("KneeTarget", &hip);
        const Vec3 base(0.1f, -0.5f, 0.05f);
        target.node().setLocalPosition(base);
        SceneObject& knee = world.object("Knee", &target);
        SceneObject& ankle = world.object("Ankle", &hip);
        ankle.node().setLocalPosition(Vec3(0.0f, -1.0f, 0.0f));
        auto* leg = hip.addComponent<LegIK>();
        leg->IKTarget = target.ref();
        leg->knee = knee.ref();
        leg->ankle = ankle.ref();
        // This step must come before the ankle moves: the rest length and the target's base
        // position are taken from the pose it sees.
        world.step();
        EXPECT_FLOAT_EQ(leg->legLength, 1.0f);
        EXPECT_EQ(leg->kneeBasePos, base);

        ankle.node().setLocalPosition(Vec3(0.0f, -1.0f + c.ankleRise, 0.0f));
        world.step();
        // With a rise of 0.3 the leg is 0.7 m long, so z goes from 0.05 to -0.25 and x grows by
        // 0.3 times kneeOffsetFactor; y stays put.
        const Vec3 expected =
            c.expectedOffset > 0.0f
                ? Vec3(base.x + c.expectedOffset * leg->kneeOffsetFactor, base.y, base.z - c.expectedOffset)
                : base;
        const Vec3 placed = target.node().localPosition();
        EXPECT_NEAR(placed.x, expected.x, 1e-5f);
        EXPECT_NEAR(placed.y, expected.y, 1e-5f);
        EXPECT_NEAR(placed.z, expected.z, 1e-5f);
        const Vec3 kneeAt = knee.node().position();
        // A dot product above 0.9999 allows under one degree of error, and coinciding joints would
        // give a zero vector and fail.
        EXPECT_GT(engine::dot(knee.node().forward(), engine::normalizeOrZero(hip.node().position() - kneeAt)),
                  0.9999f);
        EXPECT_GT(
            engine::dot(ankle.node().forward(), engine::normalizeOrZero(kneeAt - ankle.node().position())),
            0.9999f);
    }
}

} // namespace
