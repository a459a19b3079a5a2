#include "engine/core/ray.h"
#include "engine/physics/cone_twist_joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"
#include "engine/scene/world.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/ik/automatic_foot_ik.h"
#include "support/played_scene.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

using namespace engine;
using kx::AutomaticFootIK;

// WalkerYard played from content/input/walker_yard.json: the six-legged walker patrols its loop
// over low steps, a mound and a slope while the player waits at the south end; from 7 s the
// player holds fire (a released stick turns him to the nearest enemy) until the walker falls.
// Its body ("Root") then drops and its legs fold.
class WalkerYardPlayTest : public test::PlayedScene {
protected:
    void SetUp() override {
        play("WalkerYard", "walker_yard.json");
        walker = character("Walker");
        ASSERT_TRUE(walker);
        feet = walker->model()->getComponentInChildren<AutomaticFootIK>();
        ASSERT_TRUE(feet);
    }
    // The height of the yard's ground under (x, z), from the physics world.
    std::optional<float> groundAt(float x, float z) {
        const PhysicsWorld& physics = world().system<PhysicsWorld>();
        const LayerMask floor = LayerMask::of(world().layers().indexOf(kx::layer::Floor));
        const std::optional<RayHit> hit =
            physics.raycast(Ray{Vec3(x, 3.0f, z), Vec3(0.0f, -1.0f, 0.0f)}, 6.0f, floor);
        if (!hit) return std::nullopt;
        return hit->point.y;
    }
    SceneObject* leg(size_t i) { return feet->legs[i].get(); }
    // The mean horizontal distance of the feet from the body.
    float footSpread() {
        float sum = 0.0f;
        for (const ObjectRef& ankle : feet->ankles)
            sum += distance(flat(ankle->node().position()), flat(feet->node().position()));
        return sum / static_cast<float>(feet->ankles.size());
    }
    static Vec3 flat(Vec3 v) { return Vec3(v.x, 0.0f, v.z); }

    Ref<kx::KxCharacter> walker;
    Ref<AutomaticFootIK> feet;
};

TEST_F(WalkerYardPlayTest, WalkerWalksItsRouteOnPlantedFeetAndLetsItsLegsGoWhenKilled) {
    ASSERT_EQ(feet->legCount(), 6u);
    const Vec3 start = walker->model()->node().position();
    float farthest = 0.0f;
    float highestFoot = 0.0f;
    int plantedChecks = 0;
    int restingChecks = 0;
    int anklesOnFeet = 0;
    float highestLift = 0.0f;
    float curvePeak = 0.0f;
    for (const CurveKey& key : feet->ankleAnimCurve.keys())
        curvePeak = std::max(curvePeak, key.value);
    ASSERT_GT(curvePeak, 0.0f) << "the walker's ankles have no lift curve";
    // Alive and walking: every foot stands stepHeight above the ground under it, each ankle is
    // down at its foot but for the lift of a step, and the body stays clear of the ground.
    runUntil(7.0, [&] {
        if (world().time().time < 0.5) return;
        ASSERT_FALSE(walker->isDead);
        farthest = std::max(farthest, distance(start, walker->model()->node().position()));
        for (size_t i = 0; i < 6; ++i) {
            SCOPED_TRACE("foot " + std::to_string(i) + " at " + std::to_string(world().time().time) + " s");
            const Vec3 foot = feet->footPos[i]->node().position();
            const std::optional<float> ground = groundAt(foot.x, foot.z);
            ASSERT_TRUE(ground);
            EXPECT_NEAR(foot.y, *ground + feet->stepHeight, 0.03f);
            // An ankle comes down to its foot within a few frames of a step.
            const float ankleY = feet->ankles[i]->node().position().y;
            EXPECT_NEAR(ankleY, foot.y, 0.35f);
            if (feet->anklePassing[i]) {
                highestLift = std::max(highestLift, ankleY - foot.y);
            } else {
                ++restingChecks;
                if (std::abs(ankleY - foot.y) < 0.05f) ++anklesOnFeet;
            }
            highestFoot = std::max(highestFoot, *ground);
            ++plantedChecks;
        }
        EXPECT_GT(feet->node().position().y, 0.5f);
    });
    EXPECT_GT(farthest, 5.0f) << "the walker did not walk its route";
    EXPECT_GT(highestFoot, 0.25f) << "no foot stood on the raised ground";
    EXPECT_GT(plantedChecks, 1000);
    EXPECT_GT(anklesOnFeet, restingChecks * 9 / 10);
    EXPECT_GT(highestLift, curvePeak * 0.6f) << "no ankle rose along the lift curve";
    EXPECT_LT(highestLift, curvePeak + 0.1f);

    // Shot down: the legs become jointed bodies and the foot placement stops.
    while (world().time().time < 20.0 && !walker->isDead)
        runUntil(world().time().time + 0.1);
    ASSERT_TRUE(walker->isDead) << "the player did not kill the walker";
    const float spreadAtDeath = footSpread();
    runUntil(world().time().time + 3.0);
    ASSERT_TRUE(feet);
    EXPECT_FALSE(feet->enabled());
    // The body drops from where it stood and the legs, let go, fold under it.
    SceneObject& root = feet->object();
    EXPECT_EQ(root.name(), "Root");
    ASSERT_TRUE(root.getComponent<RigidBody>());
    EXPECT_FALSE(root.getComponent<RigidBody>()->isKinematic());
    const SphereCollider* shell = root.getComponent<SphereCollider>();
    ASSERT_TRUE(shell);
    EXPECT_TRUE(shell->enabled());
    const Vec3 lying = root.node().position();
    const std::optional<float> groundUnderBody = groundAt(lying.x, lying.z);
    ASSERT_TRUE(groundUnderBody);
    const float standing = feet->characterHeight + feet->heightOffset;
    EXPECT_LT(lying.y - *groundUnderBody, standing - 0.2f) << "the body did not drop";
    EXPECT_GT(std::abs(footSpread() - spreadAtDeath), 0.3f) << "the legs did not move";
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE("leg " + std::to_string(i));
        ASSERT_TRUE(leg(i));
        const RigidBody* body = leg(i)->getComponent<RigidBody>();
        ASSERT_TRUE(body);
        EXPECT_FALSE(body->isKinematic());
        ASSERT_TRUE(leg(i)->getComponent<ConeTwistJoint>());
    }
    const std::vector<std::string> logs = tracedLogTexts();
    EXPECT_NE(std::find(logs.begin(), logs.end(), "found!"), logs.end());
    EXPECT_EQ(walker->object().name(), "Walker_DEAD");
}

} // namespace
