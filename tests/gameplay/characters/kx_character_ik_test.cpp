/*
 * Checks that the IK component passes its targets to the animator as goals with full weight and
 * the target's world pose, and that a goal without a target, or with a destroyed one, falls back
 * to weight zero. The fixture puts both components on one model. Each test writes targets on the
 * IK component, steps the world so that a frame carries them over, and reads the goals back from
 * the animator, so a step has to lie between a change and its check.
 */
#include "engine/anim/animator.h"
#include "engine/content/content_store.h"
#include "engine/scene/world.h"
#include "gameplay/characters/kx_character_ik.h"
#include "support/actor_fixture.h"

#include <gtest/gtest.h>

using namespace engine;
using kx::KxCharacterIK;

namespace {

// Both components sit on the root, because SetUp looks them up on the instantiated object itself
// and not on its children.
const char* kModel = R"({"version": 1, "root": {"name": "Model", "components": [
  {"type": "Animator", "controller": "animation/humanoid.json"}, {"type": "KxCharacterIK"}]}})";

// The order matches the target arguments of InsideVehicle, so index i pairs a limb with its
// control.
constexpr IkGoal kLimbs[] = {IkGoal::LeftHand, IkGoal::RightHand, IkGoal::LeftFoot, IkGoal::RightFoot};

class KxCharacterIKTest : public ::testing::Test, public test::ActorFixture {
protected:
    void SetUp() override {
        TemplateRef model =
            world->content().loadTemplateFromJson("test/ik_model.json", nlohmann::json::parse(kModel));
        // The streamed message is evaluated only when the assertion fails, so lastError() is
        // dereferenced only after a load that returned nothing.
        ASSERT_TRUE(model) << world->content().lastError()->message();
        SceneObject* body = world->instantiate(model);
        animator = body->getComponent<Animator>();
        ik = body->getComponent<KxCharacterIK>();
        world.step();
    }

    // A node at a distinct pose under `parent`.
    ObjectRef target(const char* name, const Vec3& position, SceneObject* parent = nullptr) {
        SceneObject& node = world.object(name, parent);
        node.node().setLocalPosition(position);
        // The yaw follows x, so -0.3 gives -9 degrees and 0.3 gives 9. The fixed 10 about z keeps
        // the rotation away from identity even at x = 0, so a goal left at its default rotation
        // would not match.
        node.node().setLocalEulerAngles(Vec3(0, position.x * 30.0f, 10.0f));
        return node.ref();
    }

    // Compares with the node's world pose at the moment of the call, so the world must have been
    // stepped since the node or its parent last moved.
    void expectOnTarget(IkGoal goal, const ObjectRef& node) {
        const IkGoalState& state = animator->ikGoal(goal);
        EXPECT_EQ(state.positionWeight, 1.0f);
        EXPECT_EQ(state.rotationWeight, 1.0f);
        EXPECT_TRUE(nearlyEqual(state.position, node->node().position(), 1e-5f));
        EXPECT_TRUE(nearlyEqual(state.rotation, node->node().rotation()));
    }

    // Only the weights count here; whatever pose the goal still holds has no say at weight zero.
    void expectReleased(IkGoal goal) {
        EXPECT_EQ(animator->ikGoal(goal).positionWeight, 0.0f);
        EXPECT_EQ(animator->ikGoal(goal).rotationWeight, 0.0f);
    }

    Animator* animator = nullptr;
    KxCharacterIK* ik = nullptr;
};

TEST_F(KxCharacterIKTest, SeatedLimbsFollowTheControlsAndLeavingReleasesThem) {
    SceneObject& vehicle = world.object("Vehicle");
    const ObjectRef controls[] = {target("LeftGrip", Vec3(-0.3f, 1, 0.5f), &vehicle),
                                  target("RightGrip", Vec3(0.3f, 1, 0.5f), &vehicle),
                                  target("LeftPedal", Vec3(-0.2f, 0.2f, 0.6f), &vehicle),
                                  target("RightPedal", Vec3(0.2f, 0.2f, 0.6f), &vehicle)};
    ik->InsideVehicle(true, controls[0], controls[1], controls[2], controls[3]);
    world.step();
    for (int i = 0; i < 4; ++i)
        expectOnTarget(kLimbs[i], controls[i]);

    // Only the parent moves and InsideVehicle is not called again, so the goals match only if the
    // world poses of the controls are read afresh each frame.
    vehicle.node().setPosition(Vec3(4, 0, -2));
    vehicle.node().setEulerAngles(Vec3(0, 90, 0));
    world.step();
    for (int i = 0; i < 4; ++i)
        expectOnTarget(kLimbs[i], controls[i]);

    // Getting out turns the IK off and clears every target: no limb stays at the old seat.
    ik->InsideVehicle(false, ObjectRef(), ObjectRef(), ObjectRef(), ObjectRef());
    world.step();
    for (IkGoal goal : kLimbs)
        expectReleased(goal);
    EXPECT_EQ(animator->lookAt().weight, 0.0f);
}

TEST_F(KxCharacterIKTest, GoalsWithoutTargetsAreReleased) {
    const ObjectRef grip = target("ArmIK", Vec3(0.1f, 1.2f, 0.4f));
    const ObjectRef seat = target("Seat", Vec3(0.3f, 1, 0.5f));
    const ObjectRef lookAt = target("Look", Vec3(0, 1.7f, 5));
    // The left hand and the look-at need both a target and ikActive, while the right hand needs
    // only its target.
    struct Case {
        const char* name;
        bool ikActive;
        bool grip, seat, look; // which targets are set: left hand, right hand, look-at
        bool leftHandOn, rightHandOn, lookOn;
    };
    const Case cases[] = {
        {"weapon grip", true, true, false, false, true, false, false},
        {"grip with the IK off", false, true, false, false, false, false, false},
        {"looking at an object", true, false, false, true, false, false, true},
        {"looking with the IK off", false, false, false, true, false, false, false},
        {"a seated hand keeps its weight with the IK off", false, false, true, false, false, true, false},
        {"no targets", true, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every goal held from a previous frame, so that a release is visible.
        ik->ikActive = true;
        ik->leftHandTarget = ik->rightHandTarget = ik->leftFootTarget = ik->rightFootTarget = seat;
        ik->lookObj = lookAt;
        world.step();

        ik->ikActive = c.ikActive;
        ik->leftHandTarget = c.grip ? grip : ObjectRef();
        ik->rightHandTarget = c.seat ? seat : ObjectRef();
        // The feet lose their targets in each case, which is why both are expected released below
        // without a column in the table.
        ik->leftFootTarget = ik->rightFootTarget = ObjectRef();
        ik->lookObj = c.look ? lookAt : ObjectRef();
        world.step();

        if (c.leftHandOn)
            expectOnTarget(IkGoal::LeftHand, grip);
        else
            expectReleased(IkGoal::LeftHand);
        if (c.rightHandOn)
            expectOnTarget(IkGoal::RightHand, seat);
        else
            expectReleased(IkGoal::RightHand);
        expectReleased(IkGoal::LeftFoot);
        expectReleased(IkGoal::RightFoot);
        EXPECT_EQ(animator->lookAt().weight, c.lookOn ? 1.0f : 0.0f);
        if (c.lookOn) {
            EXPECT_EQ(animator->lookAt().position, lookAt->node().position());
        }
    }
}

TEST_F(KxCharacterIKTest, DestroyedTargetReleasesItsGoal) {
    const ObjectRef grip = target("ArmIK", Vec3(0.1f, 1.2f, 0.4f));
    const ObjectRef head = target("Look", Vec3(0, 1.7f, 5));
    ik->leftHandTarget = grip;
    ik->lookObj = head;
    world.step();
    expectOnTarget(IkGoal::LeftHand, grip);
    // The component's fields are left as they are, so the release has to come from it noticing
    // that its references no longer lead to an object.
    world->destroy(*grip);
    world->destroy(*head);
    world.step(2);
    expectReleased(IkGoal::LeftHand);
    EXPECT_EQ(animator->lookAt().weight, 0.0f);
}

} // namespace
