#include "engine/physics/cone_twist_joint.h"
#include "physics_scene_builder.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Three 0.2 x 1 x 0.2 links hanging in a chain from a world anchor at (0, 10, 0), laid out
// sideways first so that they swing down.
TEST(ConeTwistJoints, RagdollChainHangsFromItsJoints) {
    test::TestWorld world;
    test::PhysicsSceneBuilder scene(world);
    const Vec3 anchor{0, 10, 0};
    std::vector<SceneObject*> links;
    for (int i = 0; i < 3; ++i) {
        SceneObject& link =
            scene.box("Link" + std::to_string(i), anchor + Vec3(0.5f + i, 0, 0), {1.0f, 0.2f, 0.2f});
        RigidBody& body = test::PhysicsSceneBuilder::addBody(link, 2.0f);
        body.setDrag(1.0f); // so that the swing settles
        body.setAngularDrag(1.0f);
        auto* joint = link.addComponent<ConeTwistJoint>();
        joint->anchor = {-0.5f, 0, 0}; // the link's left end
        joint->axis = {1, 0, 0};
        joint->swingLimit1 = joint->swingLimit2 = 150.0f;
        joint->twistLimit = 30.0f;
        if (i > 0) joint->connectedBody = links.back()->getComponent<RigidBody>();
        links.push_back(&link);
    }
    world.step();
    for (SceneObject* link : links)
        EXPECT_TRUE(link->getComponent<ConeTwistJoint>()->isBuilt());
    float lowest = kInfinity;
    for (int frame = 0; frame < 500; ++frame) {
        world.step();
        for (SceneObject* link : links) {
            EXPECT_LT(link->node().position().y, anchor.y + 0.05f);
            lowest = std::min(lowest, link->node().position().y);
        }
    }
    EXPECT_GT(lowest, anchor.y - 3.2f); // never longer than the chain
    // Each joint keeps its two ends together and the chain hangs below the anchor.
    auto leftEnd = [](SceneObject* link) { return link->getComponent<ConeTwistJoint>()->worldAnchor(); };
    EXPECT_LT(distance(leftEnd(links[0]), anchor), 0.05f);
    for (int i = 1; i < 3; ++i) {
        Vec3 rightEndOfPrevious = links[i - 1]->node().transformPoint({0.5f, 0, 0});
        EXPECT_LT(distance(leftEnd(links[i]), rightEndOfPrevious), 0.05f) << i;
    }
    EXPECT_LT(links[2]->node().position().y, anchor.y - 2.0f);
}

TEST(ConeTwistJoints, WaitsForItsConnectedBody) {
    test::TestWorld world;
    test::PhysicsSceneBuilder scene(world);
    SceneObject& a = scene.box("A", {0, 5, 0}, {1, 1, 1});
    test::PhysicsSceneBuilder::addBody(a);
    SceneObject& b = scene.box("B", {0, 4, 0}, {1, 1, 1});
    b.setActive(false);
    RigidBody& bBody = test::PhysicsSceneBuilder::addBody(b);
    auto* joint = a.addComponent<ConeTwistJoint>();
    joint->connectedBody = &bBody;
    world.step();
    EXPECT_FALSE(joint->isBuilt());
    b.setActive(true);
    world.step();
    EXPECT_TRUE(joint->isBuilt());
    world->destroyImmediate(b);
    EXPECT_FALSE(joint->isBuilt());
    world.step(); // a broken joint stays broken
    EXPECT_FALSE(joint->isBuilt());
}

} // namespace
