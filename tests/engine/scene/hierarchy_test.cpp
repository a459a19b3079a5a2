/*
 * Checks the scene tree: how poses combine through parents, what reparenting keeps, which searches
 * find an object, and how activation passes down to children. The tests build small trees in a
 * fresh world and step it only where a destruction has to take effect.
 */
#include "support/test_world.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Rotations leave small float errors, so poses are compared within 1e-4; a failure prints the
// actual vector.
void expectNear(const Vec3& a, const Vec3& b) {
    EXPECT_TRUE(nearlyEqual(a, b, 1e-4f)) << a.x << "," << a.y << "," << a.z;
}

class HierarchyTest : public ::testing::Test {
protected:
    test::TestWorld world{1, false};
};

TEST_F(HierarchyTest, WorldPoseComposesThroughParentsAndReparentKeepsIt) {
    SceneObject& a = world.object("A");
    a.node().setLocalPosition({10, 0, 0});
    a.node().setLocalEulerAngles({0, 90, 0}); // +z now points along +x
    a.node().setLocalScale({2, 2, 2});
    SceneObject& b = world.object("B", &a);
    b.node().setLocalPosition({0, 0, 1});
    // The local (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0) and then moved by the
    // parent's 10 to x = 12.
    expectNear(b.node().position(), {12, 0, 0});
    expectNear(b.node().forward(), {1, 0, 0});

    SceneObject& c = world.object("C");
    c.node().setLocalPosition({0, 5, 0});
    // By default the world pose is kept and the local one recomputed: (12, 0, 0) minus the new
    // parent's (0, 5, 0) gives (12, -5, 0).
    ASSERT_TRUE(b.node().setParent(&c));
    expectNear(b.node().position(), {12, 0, 0});
    expectNear(b.node().forward(), {1, 0, 0});
    expectNear(b.node().lossyScale(), {2, 2, 2});
    expectNear(b.node().localPosition(), {12, -5, 0});

    ASSERT_TRUE(b.node().setParent(&a, false)); // keeps the local pose instead
    expectNear(b.node().localPosition(), {12, -5, 0});
    EXPECT_EQ(c.node().childCount(), 0);
}

TEST_F(HierarchyTest, ParentInsideOwnSubtreeIsRefused) {
    SceneObject& a = world.object("A");
    SceneObject& b = world.object("B", &a);
    // Accepting b would make a its own ancestor. The refused call returns false and leaves both
    // parent links as they were.
    EXPECT_FALSE(a.node().setParent(&b));
    EXPECT_EQ(b.node().parentObject(), &a);
    EXPECT_EQ(a.node().parentObject(), nullptr);
}

TEST_F(HierarchyTest, FindUsesCreationOrderAndSkipsInactiveAndDestroyed) {
    SceneObject& first = world.object("Twin");
    first.setTag("Enemy");
    SceneObject& second = world.object("Twin");
    second.setTag("Enemy");
    SceneObject& hidden = world.object("Hidden");
    hidden.setActive(false);
    EXPECT_EQ(world->find("Twin"), &first);
    EXPECT_EQ(world->findAllWithTag("Enemy"), (std::vector<SceneObject*>{&first, &second}));
    EXPECT_EQ(world->find("Hidden"), nullptr);
    EXPECT_EQ(world->find("Hidden", true), &hidden);

    world->destroy(first);
    // The slot is freed only when this step ends.
    world.step();
    EXPECT_EQ(world->find("Twin"), &second);
    // A new object reusing the freed slot comes after the older ones.
    SceneObject& third = world.object("Twin");
    third.setTag("Enemy");
    EXPECT_EQ(world->findAllWithTag("Enemy"), (std::vector<SceneObject*>{&second, &third}));
}

TEST_F(HierarchyTest, ActivationPropagatesToChildren) {
    SceneObject& parent = world.object("Parent");
    SceneObject& child = world.object("Child", &parent);
    child.setActive(false);
    parent.setActive(false);
    // The child's own flag is set while its parent is inactive. It is remembered but has no effect
    // until the parent wakes.
    child.setActive(true);
    EXPECT_FALSE(child.activeInHierarchy());
    parent.setActive(true);
    EXPECT_TRUE(child.activeInHierarchy());
}

} // namespace
