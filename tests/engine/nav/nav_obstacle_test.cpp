#include "engine/scene/world.h"
#include "nav_level.h"

#include <cmath>
#include <gtest/gtest.h>

using engine::Vec3;

namespace {

// A wall across the floor at z = 0 with two gaps: A at x in [-1, 1], B at x in [6, 8].
struct TwoGapLevel : test::NavLevel {
    TwoGapLevel() {
        wall("WallW", -10.0f, -0.2f, -1.0f, 0.2f);
        wall("WallM", 1.0f, -0.2f, 6.0f, 0.2f);
        wall("WallE", 8.0f, -0.2f, 10.0f, 0.2f);
        EXPECT_TRUE(nav().rebuild());
    }
};

TEST(NavObstacleTest, AgentReroutesWhenACarvingObstacleClosesItsWay) {
    TwoGapLevel level;
    engine::NavObstacle& door = level.obstacle("Door", {0.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 0.4f}, false);
    engine::NavAgent& agent = level.agent("Walker", {0.0f, 0.0f, -5.0f});
    const Vec3 goal(0.0f, 0.0f, 5.0f);
    ASSERT_TRUE(agent.setDestination(goal));
    EXPECT_NEAR(agent.remainingDistance(), 10.0f, 0.1f); // a non-carving obstacle changes nothing
    level.w.step(10);

    door.carve = true;
    level.w.step();
    // Through gap B now: about 8 m to it and 8.6 m back.
    EXPECT_EQ(agent.pathStatus(), engine::NavPathStatus::Complete);
    EXPECT_GT(agent.remainingDistance(), 14.0f);

    bool usedGapA = false;
    const bool arrived = level.runUntil(15.0f, [&] {
        Vec3 p = agent.node().position();
        if (std::abs(p.z) < 0.3f && std::abs(p.x) < 1.5f) usedGapA = true;
        return !agent.hasPath();
    });
    EXPECT_TRUE(arrived);
    EXPECT_FALSE(usedGapA);
    EXPECT_LT(std::hypot(agent.node().position().x - goal.x, agent.node().position().z - goal.z), 0.1f);

    // Carving off again reopens gap A.
    door.carve = false;
    level.w.step();
    EXPECT_NEAR(level.nav().calculatePath({0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, -5.0f}).length(), 10.0f, 0.1f);
}

TEST(NavObstacleTest, TheHoleFollowsTheBoxAsItMovesTurnsAndGoes) {
    test::NavLevel level;
    ASSERT_TRUE(level.nav().rebuild());
    engine::NavObstacle& crate = level.obstacle("Crate", {0.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 2.0f}, true);
    auto onMesh = [&](const Vec3& p) { return level.nav().samplePosition(p, 0.2f).has_value(); };
    level.w.step();
    // The hole is the box widened by the agent radius (0.5 m): 1.5 m from the centre.
    EXPECT_FALSE(onMesh({0.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(onMesh({1.3f, 0.0f, 0.0f}));
    EXPECT_TRUE(onMesh({1.8f, 0.0f, 0.0f}));

    crate.node().setPosition({-5.0f, 1.0f, -5.0f});
    level.w.step();
    EXPECT_TRUE(onMesh({0.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(onMesh({-5.0f, 0.0f, -5.0f}));

    // A long plank turned by +45 degrees of yaw: its local +x points to world (+x, -z).
    crate.size = {6.0f, 2.0f, 0.4f};
    crate.node().setPositionAndRotation({0.0f, 1.0f, 0.0f}, engine::fromEuler(0.0f, 45.0f, 0.0f));
    level.w.step();
    EXPECT_FALSE(onMesh({1.8f, 0.0f, -1.8f}));
    EXPECT_TRUE(onMesh({1.8f, 0.0f, 1.8f}));
    EXPECT_TRUE(onMesh({-5.0f, 0.0f, -5.0f}));

    crate.setEnabled(false);
    level.w.step();
    EXPECT_TRUE(onMesh({1.8f, 0.0f, -1.8f}));
    crate.setEnabled(true);
    level.w.step();
    EXPECT_FALSE(onMesh({1.8f, 0.0f, -1.8f}));
    level.world().destroy(crate.object());
    level.w.step(2);
    EXPECT_TRUE(onMesh({1.8f, 0.0f, -1.8f}));
}

} // namespace
