/*
 * Checks the points kept by trails and lines. A trail samples its node while the world steps,
 * drops points by age and skips moves that are too short; a line holds the points it is given and
 * converts them to world space when asked.
 */
#include "engine/render/line_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/trail_renderer.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class TrailAndLineTest : public ::testing::Test {
protected:
    test::TestWorld world{1, false};
};

TEST_F(TrailAndLineTest, TrailRecordsTheMovingNodeAndForgetsOldPoints) {
    SceneObject& bullet = world.object("Bullet");
    auto* trail = bullet.addComponent<TrailRenderer>();
    // Five frames long. The four points recorded below span only 0.06 s, so none has aged out when
    // they are counted.
    trail->time = 0.1f;
    trail->minVertexDistance = 0.5f;

    for (int i = 1; i <= 4; ++i) {
        // The node moves before the step that samples it, so the first point is at x = 1 and not
        // at the origin.
        bullet.node().setPosition({static_cast<float>(i), 0, 0});
        world.step();
    }
    ASSERT_EQ(trail->positionCount(), 4);
    EXPECT_EQ(trail->points().front().position, Vec3(1, 0, 0)); // oldest first
    EXPECT_EQ(trail->points().back().position, Vec3(4, 0, 0));

    bullet.node().setPosition({4.2f, 0, 0}); // closer than minVertexDistance: no new point
    world.step();
    EXPECT_EQ(trail->points().back().position, Vec3(4, 0, 0));

    world.run(0.2f); // standing still: every point ages out
    EXPECT_EQ(trail->positionCount(), 0);

    bullet.node().setPosition({10, 0, 0});
    world.step();
    bullet.node().setPosition({11, 0, 0});
    world.step();
    trail->clear();
    EXPECT_EQ(trail->positionCount(), 0);
    // With emission off, even a jump of 9 units adds no point.
    trail->emitting = false;
    bullet.node().setPosition({20, 0, 0});
    world.step();
    EXPECT_EQ(trail->positionCount(), 0);
}

TEST_F(TrailAndLineTest, LinePointsInLocalSpaceFollowTheNode) {
    SceneObject& beam = world.object("Beam");
    beam.node().setPosition({0, 1, 0});
    // This turn maps +z to +x, so the local point (0, 0, 10) becomes (10, 0, 0), and the node's
    // height makes it (10, 1, 0).
    beam.node().setEulerAngles({0, 90, 0});
    auto* line = beam.addComponent<LineRenderer>();
    line->setPositions({{0, 0, 0}, {0, 0, 10}});
    line->setPosition(5, {1, 1, 1}); // out of range: ignored

    std::vector<Vec3> points = line->worldPositions();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0], line->positions[0]); // world space by default: as given

    line->useWorldSpace = false;
    points = line->worldPositions();
    EXPECT_NEAR(glm::length(points[0] - Vec3(0, 1, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(points[1] - Vec3(10, 1, 0)), 0.0f, 1e-4f);

    // Growing the list keeps the old points and adds zero vectors.
    line->setPositionCount(3);
    EXPECT_EQ(line->positions[2], Vec3(0.0f));
    // A disabled line leaves the render system's list at once, with no step in between.
    line->setEnabled(false);
    EXPECT_TRUE(world->system<RenderSystem>().lineRenderers().empty());
}

} // namespace
