#include "engine/physics/rigid_body.h"
#include "engine/scene/world.h"
#include "nav_level.h"

#include <cmath>
#include <gtest/gtest.h>

using engine::Vec3;

namespace {

float horizontalDistance(const Vec3& a, const Vec3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// A wall across the middle of the floor, open at both ends (x beyond +-6).
struct WallLevel : test::NavLevel {
    WallLevel() {
        wall("Wall", -6.0f, -0.2f, 6.0f, 0.2f);
        EXPECT_TRUE(nav().rebuild());
    }
};

TEST(NavAgentTest, WalksAroundTheWallToItsGoalWithTheDistanceKnownAtOnce) {
    WallLevel level;
    engine::NavAgent& agent = level.agent("Walker", {0.0f, 0.0f, -5.0f});
    const Vec3 goal(0.0f, 0.0f, 5.0f);
    EXPECT_EQ(agent.remainingDistance(), 0.0f);

    ASSERT_TRUE(agent.setDestination(goal));
    // Same frame, before any movement: the way round the wall end (corners near x = 6.5,
    // z = +-0.7 for a 0.5 m agent) is about 17 m, the straight line 10 m.
    EXPECT_TRUE(agent.hasPath());
    EXPECT_FALSE(agent.pathPending());
    EXPECT_EQ(agent.pathStatus(), engine::NavPathStatus::Complete);
    EXPECT_GT(agent.remainingDistance(), 16.0f);
    EXPECT_LT(agent.remainingDistance(), 18.0f);
    EXPECT_GT(engine::magnitude(agent.desiredVelocity()), 0.0f);

    bool crossedWall = false;
    const bool arrived = level.runUntil(12.0f, [&] {
        Vec3 p = agent.node().position();
        if (std::abs(p.z) < 0.3f && std::abs(p.x) < 6.0f) crossedWall = true;
        return !agent.hasPath();
    });
    EXPECT_TRUE(arrived);
    EXPECT_FALSE(crossedWall);
    EXPECT_LT(horizontalDistance(agent.node().position(), goal), 0.1f);
    EXPECT_EQ(agent.remainingDistance(), 0.0f);
    EXPECT_EQ(engine::magnitude(agent.velocity()), 0.0f);
}

TEST(NavAgentTest, RemainingDistanceShrinksWithTheWalkAndStopsAtTheStoppingDistance) {
    test::NavLevel level;
    ASSERT_TRUE(level.nav().rebuild());
    engine::NavAgent& agent = level.agent("Walker", {-4.0f, 0.0f, 0.0f});
    agent.stoppingDistance = 2.0f;
    const Vec3 goal(4.0f, 0.0f, 0.0f);
    ASSERT_TRUE(agent.setDestination(goal));
    EXPECT_NEAR(agent.remainingDistance(), 8.0f, 0.05f);

    level.w.step(25); // half a second
    const float travelled = horizontalDistance(agent.node().position(), {-4.0f, 0.0f, 0.0f});
    EXPECT_GT(travelled, 0.5f);
    EXPECT_NEAR(agent.remainingDistance(), 8.0f - travelled, 0.05f);

    EXPECT_TRUE(level.runUntil(6.0f, [&] { return !agent.hasPath(); }));
    EXPECT_NEAR(horizontalDistance(agent.node().position(), goal), 2.0f, 0.1f);
    EXPECT_EQ(engine::magnitude(agent.velocity()), 0.0f);
    const Vec3 stoppedAt = agent.node().position();
    level.w.step(25);
    EXPECT_TRUE(engine::nearlyEqual(agent.node().position(), stoppedAt, 1e-4f));
}

TEST(NavAgentTest, OffMeshDestinationsGoToTheNearestReachablePoint) {
    test::NavLevel level;
    level.closedRoom();
    ASSERT_TRUE(level.nav().rebuild());

    struct Case {
        const char* what;
        Vec3 target;
        Vec3 expectedEnd; // horizontally, within 0.35 m
    };
    const Case cases[] = {
        // The floor ends at x = 10; erosion keeps the agent 0.5 m in.
        {"beyond the floor edge", {15.0f, 0.0f, -5.0f}, {9.5f, 0.0f, -5.0f}},
        {"high above the floor", {-5.0f, 6.0f, -5.0f}, {-5.0f, 0.0f, -5.0f}},
        // Nearest reachable point to the room's centre: outside the middle of the south wall.
        {"inside the closed room", {6.0f, 0.0f, 5.0f}, {6.0f, 0.0f, 2.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::NavAgent& agent = level.agent(c.what, {-5.0f, 0.0f, 0.0f});
        ASSERT_TRUE(agent.setDestination(c.target));
        EXPECT_EQ(agent.pathStatus(), engine::NavPathStatus::Partial);
        EXPECT_LT(horizontalDistance(agent.destination(), c.expectedEnd), 0.35f);
        EXPECT_TRUE(level.runUntil(12.0f, [&] { return !agent.hasPath(); }));
        EXPECT_LT(horizontalDistance(agent.node().position(), c.expectedEnd), 0.35f);
        level.world().destroyImmediate(agent.object());
    }
}

TEST(NavAgentTest, PathQueriesReportCompletePartialOrNoneAndChangeNothing) {
    test::NavLevel level;
    level.closedRoom();
    ASSERT_TRUE(level.nav().rebuild());
    engine::NavAgent& agent = level.agent("Walker", {-5.0f, 0.0f, 0.0f});
    const Vec3 goal(-5.0f, 0.0f, 8.0f);
    ASSERT_TRUE(agent.setDestination(goal));
    level.w.step(5);
    const Vec3 position = agent.node().position();
    const float remaining = agent.remainingDistance();

    const engine::NavPath open = agent.calculatePath({5.0f, 0.0f, -5.0f});
    EXPECT_EQ(open.status, engine::NavPathStatus::Complete);
    EXPECT_NEAR(open.length(), horizontalDistance(position, {5.0f, 0.0f, -5.0f}), 0.05f);
    EXPECT_TRUE(agent.pathExists({5.0f, 0.0f, -5.0f}));

    const engine::NavPath room = agent.calculatePath({6.0f, 0.0f, 6.0f});
    EXPECT_EQ(room.status, engine::NavPathStatus::Partial);
    ASSERT_FALSE(room.corners.empty());
    const Vec3 end = room.corners.back(); // outside the room's walls
    EXPECT_TRUE(end.x < 3.0f || end.x > 9.0f || end.z < 3.0f || end.z > 9.0f);
    EXPECT_FALSE(agent.pathExists({6.0f, 0.0f, 6.0f}));

    // A start far from any mesh has no path at all.
    EXPECT_EQ(level.nav().calculatePath({50.0f, 30.0f, 50.0f}, goal).status, engine::NavPathStatus::None);

    EXPECT_TRUE(engine::nearlyEqual(agent.node().position(), position, 1e-5f));
    EXPECT_EQ(agent.remainingDistance(), remaining);
    EXPECT_LT(horizontalDistance(agent.destination(), goal), 0.05f);
    EXPECT_EQ(agent.pathStatus(), engine::NavPathStatus::Complete);
}

TEST(NavAgentTest, RotationFollowsTheMotionOnlyWhileMoving) {
    test::NavLevel level;
    ASSERT_TRUE(level.nav().rebuild());
    engine::NavAgent& turner = level.agent("Turner", {0.0f, 0.0f, 0.0f});
    engine::NavAgent& fixed = level.agent("Fixed", {0.0f, 0.0f, -4.0f});
    fixed.updateRotation = false;
    ASSERT_TRUE(turner.setDestination({6.0f, 0.0f, 0.0f})); // along +x: yaw 90
    ASSERT_TRUE(fixed.setDestination({6.0f, 0.0f, -4.0f}));

    level.w.step(5); // 0.1 s at 120 degrees/s: at most 12 degrees
    const float earlyYaw = turner.node().eulerAngles().y;
    EXPECT_GT(earlyYaw, 1.0f);
    EXPECT_LE(earlyYaw, 12.0f + 1e-3f);

    EXPECT_TRUE(level.runUntil(6.0f, [&] { return !turner.hasPath() && !fixed.hasPath(); }));
    EXPECT_NEAR(turner.node().eulerAngles().y, 90.0f, 1.0f);
    EXPECT_TRUE(engine::nearlyEqual(fixed.node().rotation(), engine::kIdentity));

    // Standing still, a rotation set by someone else stays.
    const engine::Quat facing = engine::fromEuler(0.0f, 200.0f, 0.0f);
    turner.node().setRotation(facing);
    level.w.step(20);
    EXPECT_TRUE(engine::nearlyEqual(turner.node().rotation(), facing));
}

TEST(NavAgentTest, WrittenVelocityReplacesThatFramesSteering) {
    test::NavLevel level;
    ASSERT_TRUE(level.nav().rebuild());
    engine::NavAgent& agent = level.agent("Walker", {0.0f, 0.0f, 0.0f});
    ASSERT_TRUE(agent.setDestination({8.0f, 0.0f, 0.0f}));
    for (int i = 0; i < 25; ++i) {
        agent.setVelocity(Vec3(0.0f));
        level.w.step();
    }
    EXPECT_LT(horizontalDistance(agent.node().position(), {0.0f, 0.0f, 0.0f}), 1e-4f);
    EXPECT_TRUE(agent.hasPath());

    // Sideways for one frame, against the path's direction: exactly that motion.
    agent.setVelocity({0.0f, 0.0f, 1.5f});
    EXPECT_EQ(agent.velocity(), Vec3(0.0f, 0.0f, 1.5f));
    level.w.step();
    EXPECT_NEAR(agent.node().position().z, 0.03f, 1e-4f);
    EXPECT_NEAR(agent.node().position().x, 0.0f, 1e-4f);

    // Steering takes over again from there.
    level.w.step(10);
    EXPECT_GT(agent.node().position().x, 0.1f);
}

TEST(NavAgentTest, StoppedDisabledAndWarpedAgents) {
    test::NavLevel level;
    ASSERT_TRUE(level.nav().rebuild());
    engine::NavAgent& agent = level.agent("Walker", {0.0f, 0.0f, 0.0f});
    agent.baseOffset = 1.0f;
    ASSERT_TRUE(agent.setDestination({8.0f, 0.0f, 0.0f}));
    level.w.step(10);
    EXPECT_NEAR(agent.node().position().y, 1.0f, 0.15f); // the node rides baseOffset above the mesh

    // isStopped brakes to a stand and keeps the path.
    agent.setStopped(true);
    level.w.step(50);
    const Vec3 stoppedAt = agent.node().position();
    level.w.step(10);
    EXPECT_TRUE(engine::nearlyEqual(agent.node().position(), stoppedAt, 1e-5f));
    EXPECT_TRUE(agent.hasPath());
    EXPECT_GT(agent.remainingDistance(), 1.0f);
    agent.setStopped(false);

    // Disabled: no path, no motion, no destination accepted.
    agent.setEnabled(false);
    EXPECT_FALSE(agent.hasPath());
    EXPECT_FALSE(agent.setDestination({-8.0f, 0.0f, 0.0f}));
    level.w.step(10);
    EXPECT_TRUE(engine::nearlyEqual(agent.node().position(), stoppedAt, 1e-5f));

    // Warp puts it on the mesh at once and re-plans to its destination from there.
    agent.setEnabled(true);
    ASSERT_TRUE(agent.setDestination({8.0f, 0.0f, 0.0f}));
    ASSERT_TRUE(agent.warp({5.0f, 0.7f, 5.0f}));
    EXPECT_LT(horizontalDistance(agent.node().position(), {5.0f, 0.0f, 5.0f}), 0.05f);
    EXPECT_NEAR(agent.remainingDistance(), horizontalDistance({5.0f, 0.0f, 5.0f}, {8.0f, 0.0f, 0.0f}), 0.1f);
    EXPECT_FALSE(agent.warp({50.0f, 0.0f, 50.0f}));
}

TEST(NavAgentTest, AgentsHeadingForOneSpotDoNotPileIntoEachOther) {
    test::NavLevel level;
    ASSERT_TRUE(level.nav().rebuild());
    std::vector<engine::NavAgent*> agents;
    for (int i = 0; i < 8; ++i) {
        float angle = engine::toRadians(45.0f * static_cast<float>(i));
        agents.push_back(
            &level.agent("A" + std::to_string(i), {6.0f * std::cos(angle), 0.0f, 6.0f * std::sin(angle)}));
        ASSERT_TRUE(agents.back()->setDestination(Vec3(0.0f)));
    }
    // Two of them leave mid-way: the others carry on.
    level.w.step(40);
    level.world().destroy(agents[6]->object());
    level.world().destroy(agents[7]->object());
    level.w.step();
    agents.resize(6);
    float closest = 100.0f;
    for (int frame = 0; frame < 300; ++frame) {
        level.w.step();
        for (size_t i = 0; i < agents.size(); ++i)
            for (size_t j = i + 1; j < agents.size(); ++j)
                if (frame > 100)
                    closest = std::min(closest, horizontalDistance(agents[i]->node().position(),
                                                                   agents[j]->node().position()));
    }
    // Radii of 0.5 m: touching at 1 m. A crowd pressing on one spot overlaps a little, never deeply.
    EXPECT_GT(closest, 0.75f);
    for (engine::NavAgent* agent : agents)
        EXPECT_LT(horizontalDistance(agent->node().position(), Vec3(0.0f)), 2.5f);
}

} // namespace

TEST(NavAgentTest, AgentOverrulesASimulatedBodyOnItsObject) {
    test::NavLevel level;
    ASSERT_TRUE(level.nav().rebuild());
    engine::NavAgent& agent = level.agent("Walker", {-4.0f, 0.0f, 0.0f});
    auto* collider = agent.object().addComponent<engine::BoxCollider>();
    collider->size = {0.8f, 1.8f, 0.8f};
    collider->center = {0.0f, 0.9f, 0.0f};
    auto* body = agent.object().addComponent<engine::RigidBody>();
    body->setFreezeRotation(true);
    ASSERT_FALSE(body->isKinematic());

    ASSERT_TRUE(agent.setDestination({4.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(level.runUntil(6.0f, [&] { return !agent.hasPath(); }));
    EXPECT_LT(horizontalDistance(agent.node().position(), {4.0f, 0.0f, 0.0f}), 0.2f);
    EXPECT_NEAR(agent.node().position().y, 0.0f, 0.2f);
}

// A simulated body whose box (0.8 m, centred 1.5 m up) does not reach the floor; the first call
// adds the box as well.
static engine::RigidBody* addBodyClearOfTheFloor(engine::NavAgent& agent) {
    if (!agent.getComponent<engine::BoxCollider>()) {
        auto* collider = agent.object().addComponent<engine::BoxCollider>();
        collider->size = {0.8f, 0.8f, 0.8f};
        collider->center = {0.0f, 1.5f, 0.0f};
    }
    auto* body = agent.object().addComponent<engine::RigidBody>();
    body->setFreezeRotation(true);
    return body;
}

// A body whose collider does not reach the floor gets no support from it: only the agent holds
// it up, so it must not gather fall speed, which within seconds would carry it off the mesh.
TEST(NavAgentTest, BodyUnderAnAgentKeepsNoFallSpeedOverALongWalk) {
    test::NavLevel level;
    ASSERT_TRUE(level.nav().rebuild());
    engine::NavAgent& agent = level.agent("Walker", {-6.0f, 0.0f, 0.0f});
    engine::RigidBody* body = addBodyClearOfTheFloor(agent);

    const Vec3 ends[] = {{6.0f, 0.0f, 0.0f}, {-6.0f, 0.0f, 0.0f}};
    float lowestSpeed = 0.0f;
    for (int leg = 0; leg < 6; ++leg) {
        ASSERT_TRUE(agent.setDestination(ends[leg % 2])) << "leg " << leg;
        EXPECT_TRUE(level.runUntil(6.0f,
                                   [&] {
                                       lowestSpeed = std::min(lowestSpeed, body->velocity().y);
                                       return !agent.hasPath();
                                   }))
            << "leg " << leg;
        ASSERT_TRUE(agent.isOnNavMesh()) << "leg " << leg;
        EXPECT_LT(horizontalDistance(agent.node().position(), ends[leg % 2]), 0.2f) << "leg " << leg;
        EXPECT_NEAR(agent.node().position().y, 0.0f, 0.2f) << "leg " << leg;
    }
    // One step of gravity at most (9.81 m/s^2 for 0.02 s), never a growing fall.
    EXPECT_GT(lowestSpeed, -0.5f);
}

// The body held up is whichever is on the object now: one that replaced a destroyed body keeps
// no fall speed either (its collider, like the one above, does not reach the floor).
TEST(NavAgentTest, BodyThatReplacedADestroyedOneKeepsNoFallSpeed) {
    test::NavLevel level;
    ASSERT_TRUE(level.nav().rebuild());
    engine::NavAgent& agent = level.agent("Walker", {-6.0f, 0.0f, 0.0f});
    auto walkTo = [&](const Vec3& end, engine::RigidBody& body) {
        float lowestSpeed = 0.0f;
        EXPECT_TRUE(agent.setDestination(end));
        EXPECT_TRUE(level.runUntil(6.0f, [&] {
            lowestSpeed = std::min(lowestSpeed, body.velocity().y);
            return !agent.hasPath();
        }));
        EXPECT_NEAR(agent.node().position().y, 0.0f, 0.2f);
        return lowestSpeed;
    };

    engine::RigidBody* first = addBodyClearOfTheFloor(agent);
    EXPECT_GT(walkTo({6.0f, 0.0f, 0.0f}, *first), -0.5f);
    level.world().destroyImmediate(*first);
    engine::RigidBody* second = addBodyClearOfTheFloor(agent);
    // One step of gravity at most (9.81 m/s^2 for 0.02 s) on either leg.
    EXPECT_GT(walkTo({-6.0f, 0.0f, 0.0f}, *second), -0.5f);
    EXPECT_TRUE(agent.isOnNavMesh());
}

// Walls across the floor, open at alternate ends, with pillars in every lane make one winding
// route over many polygons; the agent holds the whole of it and walks it to the end.
TEST(NavAgentTest, WalksAWindingRouteOfManyPolygonsToItsEnd) {
    test::NavLevel level;
    const float rows[] = {-6.0f, -3.0f, 0.0f, 3.0f, 6.0f};
    for (int i = 0; i < 5; ++i) {
        const bool openEast = i % 2 == 0;
        level.wall("Row" + std::to_string(i), openEast ? -10.0f : -6.5f, rows[i] - 0.2f,
                   openEast ? 6.5f : 10.0f, rows[i] + 0.2f);
    }
    for (int x = -4; x <= 4; ++x) {
        for (float z : {-7.5f, -4.5f, -1.5f, 1.5f, 4.5f, 7.5f})
            level.box("Pillar", {2.0f * static_cast<float>(x), 1.0f, z + (x % 2 == 0 ? 0.6f : -0.6f)},
                      {0.3f, 2.0f, 0.3f});
    }
    ASSERT_TRUE(level.nav().rebuild());
    engine::NavAgent& agent = level.agent("Walker", {-8.0f, 0.0f, -8.0f});
    const Vec3 goal(-9.0f, 0.0f, 9.0f);
    const engine::NavPath planned = agent.calculatePath(goal);
    ASSERT_EQ(planned.status, engine::NavPathStatus::Complete);
    ASSERT_GT(planned.length(), 70.0f) << "the route must wind through every row";

    ASSERT_TRUE(agent.setDestination(goal));
    EXPECT_TRUE(level.runUntil(80.0f, [&] { return !agent.hasPath(); }));
    EXPECT_LT(horizontalDistance(agent.node().position(), goal), 0.2f);
}

// Walkers that set off together down a winding route jostle each other off their lines and
// turn at every row end. After each frame's move, the distance each has left and the way it
// heads agree with a path planned afresh from where it stands.
TEST(NavAgentTest, LookAheadMatchesAFreshPathAlongAWindingRouteInAGroup) {
    test::NavLevel level;
    const float rows[] = {-5.0f, -1.0f, 3.0f};
    for (int i = 0; i < 3; ++i) {
        const bool openEast = i % 2 == 0;
        level.wall("Row" + std::to_string(i), openEast ? -10.0f : -6.0f, rows[i] - 0.2f,
                   openEast ? 6.0f : 10.0f, rows[i] + 0.2f);
    }
    ASSERT_TRUE(level.nav().rebuild());
    std::vector<engine::NavAgent*> walkers;
    for (int i = 0; i < 3; ++i) {
        const float offset = 0.4f * static_cast<float>(i);
        walkers.push_back(&level.agent("Walker" + std::to_string(i), {-8.0f + offset, 0.0f, -8.0f + offset}));
        ASSERT_TRUE(walkers.back()->setDestination({-8.0f + 1.5f * static_cast<float>(i), 0.0f, 8.0f}));
    }

    int checkedFrames = 0;
    const bool arrived = level.runUntil(40.0f, [&] {
        bool anyWalking = false;
        for (engine::NavAgent* walker : walkers) {
            if (!walker->hasPath()) continue;
            anyWalking = true;
            const engine::NavPath fresh = walker->calculatePath(walker->destination());
            EXPECT_NEAR(walker->remainingDistance(), fresh.length(), 0.05f) << walker->object().name();
            const Vec3 heading = engine::normalizeOrZero(walker->desiredVelocity());
            if (fresh.corners.size() < 2 || engine::magnitude(heading) == 0.0f) continue;
            Vec3 toCorner = fresh.corners[1] - walker->nextPosition();
            toCorner.y = 0.0f;
            if (engine::magnitude(toCorner) > 0.1f)
                EXPECT_GT(engine::dot(heading, engine::normalizeOrZero(toCorner)), 0.99f)
                    << walker->object().name();
        }
        ++checkedFrames;
        return !anyWalking;
    });
    EXPECT_TRUE(arrived);
    EXPECT_GT(checkedFrames, 100);
}
