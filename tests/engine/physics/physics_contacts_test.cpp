/*
 * Tests which trigger and collision callbacks reach which object, and in which step. A recorder
 * component on both sides turns each callback into a line of text, so a test can compare whole
 * histories or count single events. The fixture sets a trigger sphere without a body at the origin
 * and a weightless ball 5 m away; the tests bring them together by teleport, velocity, growth or
 * the broadphase switch, then step the world and read both logs.
 */
#include "physics_scene_builder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Records every trigger and collision callback it gets as "<event> <other object>".
class ContactRecorder : public Reflect<ContactRecorder, Component> {
public:
    static constexpr const char* kTypeName = "ContactRecorder";
    std::vector<std::string> events;
    // A copy, so that the contact data can still be read after the callback has returned.
    Collision lastCollision;

    void onTriggerEnter(Collider& other) override { events.push_back("enter " + other.object().name()); }
    void onTriggerStay(Collider& other) override { events.push_back("stay " + other.object().name()); }
    void onTriggerExit(Collider& other) override { events.push_back("exit " + other.object().name()); }
    void onCollisionEnter(const Collision& collision) override {
        events.push_back("collision " + collision.object->name());
        lastCollision = collision;
    }
    // Whole strings are compared, so "enter Zone" does not count an "enter OtherZone".
    int count(const std::string& event) const {
        return static_cast<int>(std::count(events.begin(), events.end(), event));
    }
};

class PhysicsContacts : public ::testing::Test {
protected:
    PhysicsContacts() {
        zone = &scene.sphere("Zone", {0, 0, 0}, 1.0f, true);
        zoneLog = zone->addComponent<ContactRecorder>();
        ball = &scene.sphere("Ball", {5, 0, 0}, 0.25f);
        ballBody = &test::PhysicsSceneBuilder::addBody(*ball);
        ballBody->setUseGravity(false);
        ballLog = ball->addComponent<ContactRecorder>();
    }

    test::TestWorld world;
    // Has to stay below world, which it is built from: members are initialised in the order they
    // are declared.
    test::PhysicsSceneBuilder scene{world};
    SceneObject* zone;
    SceneObject* ball;
    RigidBody* ballBody;
    ContactRecorder* zoneLog;
    ContactRecorder* ballLog;
};

TEST_F(PhysicsContacts, EnterStayEveryStepThenExitToBothSides) {
    ball->node().setPosition({0, 0, 0}); // a teleport into the trigger
    world.step();
    // The step that finds the overlap reports the enter alone; stays start with the step after it,
    // so three more steps give exactly three.
    EXPECT_EQ(zoneLog->events, std::vector<std::string>{"enter Ball"});
    EXPECT_EQ(ballLog->events, std::vector<std::string>{"enter Zone"});
    world.step(3);
    EXPECT_EQ(zoneLog->count("stay Ball"), 3);
    EXPECT_EQ(ballLog->count("stay Zone"), 3);
    // Leaving by velocity.
    ballBody->setVelocity({50, 0, 0});
    // With steps of 0.02 s the ball moves 1 m per step, so three steps carry it 3 m, past the 1 +
    // 0.25 = 1.25 m at which the two spheres part.
    world.step(3);
    EXPECT_EQ(zoneLog->count("exit Ball"), 1);
    EXPECT_EQ(ballLog->count("exit Zone"), 1);
    EXPECT_EQ(zoneLog->count("enter Ball"), 1);
}

TEST_F(PhysicsContacts, ExitWhenTheOtherIsDisabledDeactivatedOrDestroyed) {
    struct Case {
        const char* name;
        std::function<void(SceneObject&)> remove;
    };
    std::vector<Case> cases{
        {"collider disabled", [](SceneObject& o) { o.getComponent<Collider>()->setEnabled(false); }},
        {"object deactivated", [](SceneObject& o) { o.setActive(false); }},
        {"destroyed at once", [this](SceneObject& o) { world->destroyImmediate(o); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& visitor = scene.sphere("Visitor", {0, 0.5f, 0}, 0.25f);
        test::PhysicsSceneBuilder::addBody(visitor).setUseGravity(false);
        world.step();
        ASSERT_EQ(zoneLog->count("enter Visitor"), 1);
        c.remove(visitor);
        // The exit is delivered inside the removing call itself, before any step. The two steps
        // that follow must not report it a second time.
        EXPECT_EQ(zoneLog->count("exit Visitor"), 1);
        world.step(2);
        EXPECT_EQ(zoneLog->count("exit Visitor"), 1);
        EXPECT_EQ(zoneLog->count("stay Visitor"), 0);
        // The next visitor has the same name, so old events would spoil its counts.
        zoneLog->events.clear();
    }
}

TEST_F(PhysicsContacts, GrowingSphereAndTriggerPairs) {
    // A static trigger far from the ball grows until it reaches it.
    zone->getComponent<SphereCollider>()->radius = 0.5f;
    world.step();
    EXPECT_TRUE(zoneLog->events.empty());
    SceneObject& other = scene.sphere("OtherZone", {3, 0, 0}, 0.5f, true);
    test::PhysicsSceneBuilder::addBody(other).setKinematic(true);
    // The sphere now spans x = 0.2 to 5.8. Zone reaches to 0.5 and the ball starts at 4.75, so
    // both overlap it in the same step.
    other.getComponent<SphereCollider>()->radius = 2.8f; // now over the ball and over Zone
    world.step();
    EXPECT_EQ(zoneLog->count("enter OtherZone"), 1);
    EXPECT_EQ(ballLog->count("enter OtherZone"), 1);
}

// Out of the broadphase a trigger pairs with nothing; the switch may be flipped at any time, and
// flipping it off ends the pairs it had.
TEST_F(PhysicsContacts, TriggersOutOfTheBroadphaseReportNoContacts) {
    Collider& trigger = *zone->getComponent<Collider>();
    trigger.inBroadphase = false;
    ball->node().setPosition({0, 0, 0});
    world.step(2);
    EXPECT_TRUE(zoneLog->events.empty());
    EXPECT_TRUE(ballLog->events.empty());

    trigger.inBroadphase = true;
    world.step();
    EXPECT_EQ(zoneLog->events, std::vector<std::string>{"enter Ball"});
    EXPECT_EQ(ballLog->events, std::vector<std::string>{"enter Zone"});

    trigger.inBroadphase = false;
    world.step(2);
    // The outer parentheses are needed because the preprocessor would split the macro's arguments
    // at the comma inside the braces. Comparing the full list also shows that no stay came in the
    // two steps.
    EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"enter Ball", "exit Ball"}));
    EXPECT_EQ(ballLog->events, (std::vector<std::string>{"enter Zone", "exit Zone"}));
}

// While out of the broadphase a trigger is not posed by the step; back in, it pairs from where
// its node went in the meantime.
TEST_F(PhysicsContacts, ATriggerMovedOutOfTheBroadphasePairsWhereItIsOnceBackIn) {
    Collider& trigger = *zone->getComponent<Collider>();
    trigger.inBroadphase = false;
    world.step();
    // The move happens while the trigger is out, so no step has posed it at the ball when it is
    // switched back in.
    zone->node().setPosition(ball->node().position());
    world.step();
    EXPECT_TRUE(zoneLog->events.empty());
    trigger.inBroadphase = true;
    world.step();
    EXPECT_EQ(zoneLog->events, std::vector<std::string>{"enter Ball"});
    EXPECT_EQ(ballLog->events, std::vector<std::string>{"enter Zone"});
}

TEST_F(PhysicsContacts, CallbacksReachTheBodyObjectOfAChildCollider) {
    SceneObject& hand = world.object("Hand", ball);
    auto* palm = hand.addComponent<SphereCollider>();
    palm->radius = 0.2f;
    palm->isTrigger = true;
    hand.node().setLocalPosition({0, 0.5f, 0});
    ContactRecorder* handLog = hand.addComponent<ContactRecorder>();
    // This puts the hand at y = 0.5 + 0.5 = 1.0. Its 0.2 m sphere still overlaps Zone, since the
    // centres are closer than 1.2 m.
    ball->node().setPosition({0, 0.5f, 0});
    world.step();
    // The hand hears of its own collider's contact only, while the ball, which holds the body,
    // hears of both.
    EXPECT_EQ(handLog->count("enter Zone"), 1);
    // Ball's own sphere and its hand's trigger both overlap Zone.
    EXPECT_EQ(ballLog->count("enter Zone"), 2);
}

TEST_F(PhysicsContacts, CollisionEnterOnceWithContactData) {
    scene.floor();
    ballBody->setUseGravity(true);
    ball->node().setPosition({5, 1, 0});
    world.run(1.5f);
    EXPECT_EQ(ballLog->count("collision Floor"), 1);
    EXPECT_NEAR(ballLog->lastCollision.point.y, 0.0f, 0.05f);
    // The normal points from the floor towards the ball, the object that receives the callback.
    EXPECT_TRUE(nearlyEqual(ballLog->lastCollision.normal, kUp, 1e-2f));
    EXPECT_FALSE(ballLog->lastCollision.rigidBody);
}

TEST_F(PhysicsContacts, CollisionMatrixSeparatesLayers) {
    SceneObject& floor = scene.floor();
    floor.setLayer(9);
    ball->setLayer(10);
    scene.physics().setLayerCollision(9, 10, false);
    // Asked with the layers swapped: a pair set in one order has to read the same in the other.
    EXPECT_FALSE(scene.physics().layersCollide(10, 9));
    ballBody->setUseGravity(true);
    ball->node().setPosition({5, 1, 0});
    world.run(1.0f);
    EXPECT_LT(ball->node().position().y, -1.0f); // fell through
    EXPECT_EQ(ballLog->count("collision Floor"), 0);
    // Queries ignore the matrix: they go by their own mask.
    EXPECT_TRUE(scene.physics().raycast(Ray{{0, 5, 0}, kDown}, 10.0f, LayerMask::of(9)));
}

} // namespace
