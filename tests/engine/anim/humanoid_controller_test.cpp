/*
 * Loads the controller from animation/humanoid.json and drives it through animator parameters,
 * then compares state names and recorded events as world time moves on. The fixture puts an event
 * recorder and an animator on one object, so events raised by the clips end up in the recorder
 * that the tests read. Parameters take effect only when the world is stepped. The waits between
 * checks are tuned to the blend and clip lengths in the content, so retiming a clip there can fail
 * a test here.
 */
#include "anim_test_support.h"

#include <functional>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// The sample humanoid controller driven the way gameplay drives it.
class HumanoidControllerTest : public ::testing::Test {
protected:
    // A failed assertion here makes gtest skip the test body, so the pointers set further down are
    // not used while null.
    void SetUp() override {
        controller = world->content().asset<AnimatorController>("animation/humanoid.json");
        ASSERT_NE(controller, nullptr);
        model = &world.object("Model");
        events = model->addComponent<test::EventRecorder>();
        animator = &test::animate(*model, controller);
    }
    std::string state() const { return animator->getCurrentStateInfo(0).name; }

    test::TestWorld world;
    AnimatorController* controller = nullptr;
    SceneObject* model = nullptr;
    test::EventRecorder* events = nullptr;
    Animator* animator = nullptr;
};

TEST_F(HumanoidControllerTest, ActionsPlayTheirClipRaiseTheirEventsAndReturnToLocomotion) {
    struct Case {
        const char* what;
        std::function<void(Animator&)> start;
        const char* state;
        std::vector<std::string> events;
    };
    // The comma operator sets the trigger and MeleeType in one call, before any step, so the
    // transition sees both. MeleeType then picks the blow: 1 gives Melee_1, -1 gives
    // Melee_Secondary and 0 gives Melee_0.
    const Case cases[] = {
        {"roll", [](Animator& a) { a.setTrigger("Roll"); }, "Roll", {"RollSound", "EndRoll"}},
        {"grenade", [](Animator& a) { a.setTrigger("ThrowG"); }, "ThrowGrenade", {"ThrowG", "EndThrow"}},
        {"player blow",
         [](Animator& a) { a.setTrigger("AttackMelee"), a.setInt("MeleeType", 1); },
         "Melee_1",
         {"MeleeEvent", "EndMelee", "CanAttack"}},
        {"secondary melee",
         [](Animator& a) { a.setTrigger("AttackMelee"), a.setInt("MeleeType", -1); },
         "Melee_Secondary",
         {"MeleeEvent", "EndMelee", "CanAttack"}},
        {"AI blow",
         [](Animator& a) { a.setTrigger("MeleeAttack"), a.setInt("MeleeType", 0); },
         "Melee_0",
         {"MeleeEvent", "EndMelee", "CanAttack"}},
        {"pick-up", [](Animator& a) { a.setTrigger("Pickup"); }, "Pickup", {"EndPickup"}},
        {"hit reaction",
         [](Animator& a) { a.setTrigger("Hit"), a.setInt("Type", 0); },
         "Hit_0",
         {"EndMelee", "CanAttack"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Putting the animator back and emptying the recorder keeps a failed case from spilling
        // into the next.
        animator->play("Grounded_Unarmed");
        events->events.clear();
        c.start(*animator);
        world.step();
        EXPECT_EQ(animator->getNextStateInfo(0).name, c.state); // blending in
        world.run(0.15f);
        EXPECT_EQ(state(), c.state);
        world.run(1.5f);
        // The whole list is compared, so a missing, extra or reordered event fails the case.
        EXPECT_EQ(events->names(), c.events);
        EXPECT_EQ(state(), "Grounded_Unarmed");
    }
}

TEST_F(HumanoidControllerTest, WalkingRaisesFootstepsAndJumpingGoesThroughTheAir) {
    animator->setFloat("Speed", 1.0f);
    world.run(1.0f);
    ASSERT_EQ(events->count("FootStep"), 2);
    EXPECT_EQ(events->events[0].argument, "");

    animator->setBool("Armed", true);
    world.run(0.2f);
    EXPECT_EQ(state(), "Grounded");
    // Cleared only after the blend to the armed state, so the unarmed footsteps are not counted
    // again.
    events->events.clear();
    world.run(1.0f);
    ASSERT_EQ(events->count("FootStep"), 2);
    EXPECT_EQ(events->events[0].argument, "Rifle");

    animator->setTrigger("Jump");
    world.run(0.1f);
    EXPECT_EQ(state(), "Jump");
    animator->setBool("OnGround", false);
    world.run(0.2f);
    EXPECT_EQ(state(), "Airborne");
    animator->setBool("OnGround", true);
    world.run(0.1f);
    EXPECT_EQ(state(), "JumpEnd");
    world.run(0.5f);
    EXPECT_EQ(state(), "Grounded");
    std::vector<std::string> jumpEvents;
    for (const test::RecordedEvent& event : events->events) {
        if (event.name == "CanJump") jumpEvents.push_back(event.argument);
    }
    EXPECT_EQ(jumpEvents, (std::vector<std::string>{"0", "1"}));
}

TEST_F(HumanoidControllerTest, DeathHoldsAgainstLaterHits) {
    animator->setBool("Dead", true);
    world.run(0.2f);
    EXPECT_EQ(state(), "Death");
    // Both triggers are raised while Death is already current, and two seconds leave time for a
    // wrong transition to show.
    animator->setTrigger("Hit");
    animator->setTrigger("AttackMelee");
    world.run(2.0f);
    EXPECT_EQ(state(), "Death");
    EXPECT_TRUE(animator->getCurrentStateInfo(0).isTag("Dead"));
}

} // namespace
