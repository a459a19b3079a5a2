#include "engine/platform/ribbon_builder.h"

#include <gtest/gtest.h>

namespace {

using engine::RibbonPoint;
using engine::RibbonView;
using engine::Vec3;
using engine::Vec4;

TEST(RibbonBuilder, TurnsItsWidthTowardsThePerspectiveCamera) {
    // A line along x seen from straight above: the ribbon spreads along z, by each end's width.
    const std::vector<RibbonPoint> points = {{{0, 0, 0}, 2.0f, Vec4(1)}, {{4, 0, 0}, 1.0f, Vec4(1)}};
    const RibbonView above{{2, 10, 0}, {0, -1, 0}, false};
    const auto quads = engine::buildRibbon(points, above, false);
    ASSERT_EQ(quads.size(), 1u);
    const auto& q = quads[0];
    EXPECT_NEAR(glm::length(q.corners[1] - q.corners[0]), 2.0f, 1e-5f);
    EXPECT_NEAR(glm::length(q.corners[2] - q.corners[3]), 1.0f, 1e-5f);
    for (const Vec3& corner : q.corners)
        EXPECT_NEAR(corner.y, 0.0f, 1e-5f);
    EXPECT_NEAR(std::abs(q.corners[0].z), 1.0f, 1e-5f);
}

TEST(RibbonBuilder, OrthographicViewsUseTheViewDirection) {
    // The eye sits on the line's axis; an orthographic view still sees the ribbon from its forward.
    const std::vector<RibbonPoint> points = {{{0, 0, 0}, 1.0f, Vec4(1)}, {{0, 0, 5}, 1.0f, Vec4(1)}};
    const RibbonView side{{0, 0, -10}, {1, 0, 0}, true};
    const auto quads = engine::buildRibbon(points, side, false);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_NEAR(std::abs(quads[0].corners[0].y), 0.5f, 1e-5f);
    EXPECT_NEAR(quads[0].corners[0].x, 0.0f, 1e-5f);
}

TEST(RibbonBuilder, SkipsRepeatedPointsAndClosesLoops) {
    const RibbonView view{{0, 10, 0}, {0, -1, 0}, false};
    const std::vector<RibbonPoint> square = {
        {{0, 0, 0}}, {{1, 0, 0}}, {{1, 0, 0}}, {{1, 0, 1}}, {{0, 0, 1}},
    };
    EXPECT_EQ(engine::buildRibbon(square, view, false).size(), 3u);
    EXPECT_EQ(engine::buildRibbon(square, view, true).size(), 4u);
    EXPECT_TRUE(engine::buildRibbon({square[0]}, view, true).empty());
}

TEST(RibbonBuilder, BlendsByDistanceTravelled) {
    // The middle point is a quarter of the way along, whatever its index.
    const auto points =
        engine::blendAlong({{0, 0, 0}, {1, 0, 0}, {4, 0, 0}}, 1.0f, 5.0f, Vec4(1, 0, 0, 1), Vec4(0, 0, 1, 0));
    ASSERT_EQ(points.size(), 3u);
    EXPECT_FLOAT_EQ(points[0].width, 1.0f);
    EXPECT_FLOAT_EQ(points[1].width, 2.0f);
    EXPECT_FLOAT_EQ(points[2].width, 5.0f);
    EXPECT_FLOAT_EQ(points[1].color.x, 0.75f);
    EXPECT_FLOAT_EQ(points[1].color.w, 0.75f);
    EXPECT_FLOAT_EQ(points[2].color.z, 1.0f);
}

} // namespace
