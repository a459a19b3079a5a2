#include "engine/physics/box_collider.h"
#include "engine/physics/cone_twist_joint.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"
#include "engine/scene/world.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/gameplay_types.h"
#include "gameplay/ik/automatic_foot_ik.h"
#include "support/test_world.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

using engine::Curve;
using engine::CurveKey;
using engine::Node;
using engine::SceneObject;
using engine::Vec3;
using kx::AutomaticFootIK;

constexpr float kStepHeight = 0.1f;
constexpr float kBodyHeight = 1.0f;
constexpr float kLegRows[] = {0.6f, 0.6f, 0.0f, 0.0f, -0.6f, -0.6f};

struct ListSizes {
    size_t legs = 6, footPos = 6, actualFootPos = 6, ankles = 6;
};

// A walker built from bare nodes over static boxes on the Floor layer of a real physics world:
// a body at kBodyHeight, hips 0.5 m out to either side, rest positions 1 m out and 0.9 m down
// (0.1 m above flat ground), targets where the rests are, ankles 1 m down each hip's +z.
class FootIKTest : public ::testing::Test {
protected:
    FootIKTest() { registerGameplayTypes(); }

    SceneObject& ground(const std::string& name, Vec3 position, Vec3 scale, Vec3 euler = Vec3(0.0f)) {
        SceneObject& box = world.object(name);
        box.setLayer(world->layers().indexOf(kx::layer::Floor));
        box.node().setPosition(position);
        box.node().setEulerAngles(euler);
        box.node().setLocalScale(scale);
        box.addComponent<engine::BoxCollider>();
        return box;
    }
    void flatGround() { ground("Ground", Vec3(0.0f, -0.5f, 0.0f), Vec3(30.0f, 1.0f, 60.0f)); }

    AutomaticFootIK& walker(Vec3 at, ListSizes sizes = {}) {
        body = &world.object("Body");
        body->node().setPosition(at);
        auto* ik = body->addComponent<AutomaticFootIK>();
        ik->stepHeight = kStepHeight;
        ik->legTimer = 0.0f;
        ik->legsSpeed = 8.0f;
        ik->maxDistance = 0.3f;
        for (size_t i = 0; i < 6; ++i) {
            const float side = i % 2 == 0 ? 1.0f : -1.0f;
            const std::string n = std::to_string(i);
            SceneObject& hip = world.object("Hip" + n, body);
            hip.node().setLocalPosition(Vec3(0.5f * side, 0.0f, kLegRows[i]));
            SceneObject& ankle = world.object("Ankle" + n, &hip);
            ankle.node().setLocalPosition(Vec3(0.0f, 0.0f, 1.0f));
            SceneObject& rest = world.object("Rest" + n, body);
            rest.node().setLocalPosition(Vec3(1.0f * side, -0.9f, kLegRows[i]));
            SceneObject& target = world.object("Target" + n, body);
            target.node().setLocalPosition(Vec3(1.0f * side, -0.9f, kLegRows[i]));
            if (i < sizes.legs) ik->legs.push_back(hip.ref());
            if (i < sizes.ankles) ik->ankles.push_back(ankle.ref());
            if (i < sizes.actualFootPos) ik->actualFootPos.push_back(rest.ref());
            if (i < sizes.footPos) ik->footPos.push_back(target.ref());
        }
        return *ik;
    }
    Node& nodeOf(const std::string& name) { return world->find(name)->node(); }
    Vec3 target(size_t i) { return nodeOf("Target" + std::to_string(i)).position(); }

    // Moves the body along +z at `speed` m/s for `seconds`, leaving its height to the walker.
    void walk(float speed, float seconds, const std::function<void()>& eachFrame = {}) {
        const int frames = static_cast<int>(seconds / 0.02f);
        for (int f = 0; f < frames; ++f) {
            body->node().translate(Vec3(0.0f, 0.0f, speed * 0.02f));
            world.step();
            if (eachFrame) eachFrame();
        }
    }

    test::TestWorld world;
    SceneObject* body = nullptr;
};

// The height of a box's top face at (x, z), from the box's own transform; the flat ground's (0)
// outside the box's footprint.
float groundUnder(const SceneObject& box, float x, float z) {
    const Vec3 local = box.node().inverseTransformPoint(Vec3(x, box.node().position().y, z));
    if (std::abs(local.x) > 0.5f || std::abs(local.z) > 0.5f) return 0.0f;
    const Vec3 normal = box.node().rotation() * Vec3(0.0f, 1.0f, 0.0f);
    const Vec3 onTop = box.node().transformPoint(Vec3(0.0f, 0.5f, 0.0f));
    return onTop.y - (normal.x * (x - onTop.x) + normal.z * (z - onTop.z)) / normal.y;
}

// Walking over a step and a slope, every foot lands stepHeight above the ground under it, and
// the ankles come down to their feet.
TEST_F(FootIKTest, FeetLandOnTheGroundOverASlopeAndAStep) {
    struct Case {
        const char* name;
        Vec3 position, scale, euler;
    };
    const Case cases[] = {
        {"flat", Vec3(0.0f, -0.5f, 0.0f), Vec3(30.0f, 1.0f, 60.0f), Vec3(0.0f)},
        {"step up on the right", Vec3(5.2f, -0.35f, 0.0f), Vec3(10.0f, 1.0f, 60.0f), Vec3(0.0f)},
        {"slope along the walk", Vec3(0.0f, -0.5f, 0.0f), Vec3(30.0f, 1.0f, 60.0f), Vec3(-6.0f, 0.0f, 0.0f)},
        {"slope across the walk", Vec3(0.0f, -0.5f, 0.0f), Vec3(30.0f, 1.0f, 60.0f), Vec3(0.0f, 0.0f, 8.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestWorld fresh;
        std::swap(world, fresh);
        flatGround();
        SceneObject& surface = ground("Surface", c.position + Vec3(0.0f, 0.01f, 0.0f), c.scale, c.euler);
        AutomaticFootIK& ik = walker(Vec3(0.0f, kBodyHeight, 0.0f));
        std::vector<Vec3> starts;
        world.step();
        for (size_t i = 0; i < 6; ++i)
            starts.push_back(target(i));
        walk(1.0f, 3.0f);
        for (size_t i = 0; i < 6; ++i) {
            SCOPED_TRACE("foot " + std::to_string(i));
            const Vec3 foot = target(i);
            EXPECT_GT(foot.z, starts[i].z + 1.5f) << "the foot did not keep up";
            const float groundY = std::max(0.0f, groundUnder(surface, foot.x, foot.z));
            EXPECT_NEAR(foot.y, groundY + kStepHeight, 0.02f);
            EXPECT_NEAR(nodeOf("Ankle" + std::to_string(i)).position().y, foot.y, 0.08f);
        }
        EXPECT_GT(ik.speed, 0.0f);
    }
}

// Standing still: no foot steps, and the legs still turn until they point at their feet.
TEST_F(FootIKTest, StandingStillNeverStepsButTheLegsTurnToTheirFeet) {
    flatGround();
    walker(Vec3(0.0f, kBodyHeight, 0.0f));
    world.step();
    std::vector<Vec3> planted;
    for (size_t i = 0; i < 6; ++i)
        planted.push_back(target(i));
    world.run(2.0f);
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE("leg " + std::to_string(i));
        EXPECT_EQ(target(i), planted[i]);
        const Node& hip = nodeOf("Hip" + std::to_string(i));
        const Vec3 toFoot = engine::normalizeOrZero(planted[i] - hip.position());
        EXPECT_GT(engine::dot(hip.forward(), toFoot), 0.999f);
    }
}

// At start the feet stand on the ground under their rest positions, and a walker far from the
// origin takes no step in its first frames (its motion is measured from where it stands).
TEST_F(FootIKTest, StartPlantsTheFeetWhereTheWalkerStands) {
    flatGround();
    AutomaticFootIK& ik = walker(Vec3(12.0f, kBodyHeight + 0.3f, 20.0f));
    world.step(5);
    EXPECT_LT(ik.speed, 0.01f);
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE("foot " + std::to_string(i));
        const Vec3 rest = nodeOf("Rest" + std::to_string(i)).position();
        EXPECT_NEAR(target(i).x, rest.x, 1e-4f);
        EXPECT_NEAR(target(i).z, rest.z, 1e-4f);
        EXPECT_NEAR(target(i).y, kStepHeight, 1e-3f);
        EXPECT_EQ(world->find("Target" + std::to_string(i))->node().parentObject(), nullptr);
    }
}

// Even and odd legs take turns: no frame moves feet of both groups, and both groups step.
TEST_F(FootIKTest, EvenAndOddLegsNeverStepInTheSameFrame) {
    flatGround();
    walker(Vec3(0.0f, kBodyHeight, 0.0f));
    world.step();
    std::vector<Vec3> last;
    for (size_t i = 0; i < 6; ++i)
        last.push_back(target(i));
    std::set<size_t> groupsThatStepped;
    walk(1.5f, 3.0f, [&] {
        std::set<size_t> groups;
        for (size_t i = 0; i < 6; ++i) {
            if (target(i) != last[i]) groups.insert(i % 2);
            last[i] = target(i);
        }
        EXPECT_LE(groups.size(), 1u);
        groupsThatStepped.insert(groups.begin(), groups.end());
    });
    EXPECT_EQ(groupsThatStepped, (std::set<size_t>{0, 1}));
}

// Lists shorter than the legs: the walker moves the legs that have a target and a rest, and a
// leg without an ankle still steps and turns.
TEST_F(FootIKTest, ListsShorterThanTheLegsMoveOnlyTheLegsThatHaveThem) {
    struct Case {
        const char* name;
        ListSizes sizes;
        size_t moving;
    };
    const Case cases[] = {
        {"two ankles", {6, 6, 6, 2}, 6},
        {"four targets", {6, 4, 6, 6}, 4},
        {"three rests", {6, 6, 3, 6}, 3},
        {"no ankles", {6, 6, 6, 0}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestWorld fresh;
        std::swap(world, fresh);
        flatGround();
        AutomaticFootIK& ik = walker(Vec3(0.0f, kBodyHeight, 0.0f), c.sizes);
        EXPECT_EQ(ik.legCount(), c.moving);
        world.step();
        std::vector<Vec3> starts;
        for (size_t i = 0; i < 6; ++i)
            starts.push_back(target(i));
        walk(1.0f, 2.0f);
        for (size_t i = 0; i < 6; ++i) {
            SCOPED_TRACE("leg " + std::to_string(i));
            const bool moving = i < c.moving;
            const Node& hip = nodeOf("Hip" + std::to_string(i));
            EXPECT_EQ(hip.localRotation() != engine::kIdentity, moving);
            if (moving) EXPECT_GT(target(i).z, starts[i].z + 1.0f);
        }
    }
}

// The body's ground distance is measured within 2 m only: above that the height at start and
// the ankle height keep their previous values.
TEST_F(FootIKTest, BodyMeasuresTheGroundOnlyWithinTwoMetres) {
    flatGround();
    AutomaticFootIK& ik = walker(Vec3(0.0f, kBodyHeight, 0.0f));
    world.step();
    EXPECT_NEAR(ik.characterHeight, kBodyHeight - ik.heightOffset, 1e-4f);
    world.run(1.0f);
    const float ankleHeight = ik.averageAnkleHeight;
    body->node().setPosition(Vec3(0.0f, 3.0f, 0.0f));
    world.step();
    EXPECT_EQ(ik.averageAnkleHeight, ankleHeight);
    EXPECT_NEAR(ik.characterHeight, kBodyHeight - ik.heightOffset, 1e-4f);
}

// At death each leg gets its collider on (an authored one is switched on, the others get a
// box), a dynamic body and a joint to the body it hangs from; the foot placement stops.
TEST_F(FootIKTest, RagdollGivesEachLegABodyAndAJointToItsParent) {
    flatGround();
    AutomaticFootIK& ik = walker(Vec3(0.0f, kBodyHeight, 0.0f));
    engine::RigidBody* torso = body->addComponent<engine::RigidBody>();
    torso->setKinematic(true);
    auto* authored = world->find("Hip0")->addComponent<engine::BoxCollider>();
    authored->setEnabled(false);
    world.step();
    ik.InitiateRagdoll();
    EXPECT_FALSE(ik.enabled());
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE("leg " + std::to_string(i));
        SceneObject* hip = world->find("Hip" + std::to_string(i));
        ASSERT_TRUE(hip->getComponent<engine::Collider>());
        EXPECT_TRUE(hip->getComponent<engine::Collider>()->enabled());
        ASSERT_TRUE(hip->getComponent<engine::RigidBody>());
        EXPECT_FALSE(hip->getComponent<engine::RigidBody>()->isKinematic());
        ASSERT_TRUE(hip->getComponent<engine::ConeTwistJoint>());
        EXPECT_EQ(hip->getComponent<engine::ConeTwistJoint>()->connectedBody.get(), torso);
    }
    EXPECT_EQ(world->find("Hip0")->getComponent<engine::Collider>(), authored);
    const Vec3 planted = target(0);
    walk(1.0f, 1.0f);
    EXPECT_EQ(target(0), planted) << "the feet stop with the ragdoll";
}

// A stepping foot's ankle passes along the lift curve: from the step until the curve's last key
// it stands the curve's value above its target (on the ground under the new spot), then back on
// the target. An empty curve keeps every ankle on its target.
TEST_F(FootIKTest, APassingAnkleFollowsTheLiftCurveUntilItsLastKey) {
    struct Case {
        const char* name;
        Curve lift;
        float peak;
    };
    const Case cases[] = {
        {"short hump", Curve({{0.0f, 0.0f}, {0.12f, 0.3f}, {0.25f, 0.0f}}), 0.3f},
        {"low and long", Curve({{0.0f, 0.0f}, {0.2f, 0.12f}, {0.5f, 0.0f}}), 0.12f},
        {"no curve", Curve(), 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestWorld fresh;
        std::swap(world, fresh);
        flatGround();
        ground("Step", Vec3(5.2f, -0.3f, 0.0f), Vec3(10.0f, 1.0f, 60.0f));
        AutomaticFootIK& ik = walker(Vec3(0.0f, kBodyHeight, 0.0f));
        ik.ankleAnimCurve = c.lift;
        world.step();
        ASSERT_EQ(ik.anklePassing.size(), 6u);
        const float passTime = c.lift.empty() ? 0.0f : c.lift.keys().back().time;
        std::vector<Vec3> lastTarget;
        for (size_t i = 0; i < 6; ++i)
            lastTarget.push_back(target(i));
        std::vector<float> steppedAt(6, -1.0f);
        std::vector<float> highest(6, 0.0f);
        walk(1.0f, 3.0f, [&] {
            const float now = static_cast<float>(world->time().time);
            for (size_t i = 0; i < 6; ++i) {
                SCOPED_TRACE("ankle " + std::to_string(i) + " at " + std::to_string(now) + " s");
                if (target(i) != lastTarget[i]) { // a step this frame
                    lastTarget[i] = target(i);
                    steppedAt[i] = now;
                    continue;
                }
                // The ankles of the group that did not step this frame were placed.
                if (static_cast<int>(i % 2) != ik.activeLeg || now < 0.1f) continue;
                const bool passing = !c.lift.empty() && steppedAt[i] >= 0.0f && now - steppedAt[i] < passTime;
                EXPECT_EQ(ik.anklePassing[i], passing);
                const float lift = passing ? c.lift(now - steppedAt[i]) : 0.0f;
                const float footY = target(i).y;
                const float ankleY = nodeOf("Ankle" + std::to_string(i)).position().y;
                EXPECT_NEAR(ankleY, footY + lift, 0.08f);
                highest[i] = std::max(highest[i], ankleY - footY);
            }
        });
        for (size_t i = 0; i < 6; ++i) {
            SCOPED_TRACE("ankle " + std::to_string(i));
            if (c.lift.empty())
                EXPECT_LT(highest[i], 0.08f);
            else
                EXPECT_NEAR(highest[i], c.peak, 0.08f) << "the ankle did not rise along the curve";
        }
    }
}

// A dead walker whose body falls: each leg hangs from the body by its joint (an authored joint
// keeps its own limits) and goes down with it instead of staying where it stood.
TEST_F(FootIKTest, DeadLegsHangFromTheFallingBody) {
    flatGround();
    AutomaticFootIK& ik = walker(Vec3(0.0f, kBodyHeight, 0.0f));
    engine::RigidBody* torso = body->addComponent<engine::RigidBody>();
    torso->setMass(30.0f);
    torso->setKinematic(true);
    body->addComponent<engine::SphereCollider>()->radius = 0.25f;
    std::vector<Vec3> hipsOnBody;
    for (size_t i = 0; i < 6; ++i) {
        SceneObject* hip = world->find("Hip" + std::to_string(i));
        auto* collider = hip->addComponent<engine::BoxCollider>();
        collider->center = Vec3(0.0f, 0.0f, 0.5f);
        collider->size = Vec3(0.15f, 0.15f, 1.0f);
        hipsOnBody.push_back(hip->node().localPosition());
    }
    auto* authored = world->find("Hip1")->addComponent<engine::ConeTwistJoint>();
    authored->swingLimit1 = authored->swingLimit2 = 80.0f;
    authored->setEnabled(false);
    world.step();
    ik.InitiateRagdoll();
    torso->setKinematic(false);
    world.run(2.0f);
    EXPECT_LT(body->node().position().y, 0.6f) << "the body did not fall";
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE("leg " + std::to_string(i));
        SceneObject* hip = world->find("Hip" + std::to_string(i));
        const engine::ConeTwistJoint* joint = hip->getComponent<engine::ConeTwistJoint>();
        ASSERT_TRUE(joint);
        EXPECT_TRUE(joint->isBuilt());
        EXPECT_LT(engine::distance(hip->node().position(), body->node().transformPoint(hipsOnBody[i])),
                  0.05f);
    }
    EXPECT_EQ(world->find("Hip1")->getComponent<engine::ConeTwistJoint>(), authored);
    EXPECT_TRUE(authored->enabled());
    EXPECT_EQ(authored->swingLimit1, 80.0f);
}

} // namespace
