/*
 * Checks the triangles that cover the filled part of an image rectangle, for horizontal, vertical
 * and radial fills. Each case compares their total area with the expected share, then tests each
 * corner against a box that the fill must not leave. Together these catch a fill of the right size
 * in the wrong place.
 */
#include "engine/platform/image_fill.h"

#include <gtest/gtest.h>

namespace {

using engine::FillMode;
using engine::Vec2;

// Half the absolute cross product of two edges, so the winding does not matter. Overlapping
// triangles would count twice and show up as too much area.
float area(const std::vector<engine::FillTriangle>& triangles) {
    float total = 0.0f;
    for (const auto& t : triangles) {
        const Vec2 ab = t.position[1] - t.position[0], ac = t.position[2] - t.position[0];
        total += std::abs(ab.x * ac.y - ab.y * ac.x) * 0.5f;
    }
    return total;
}

struct FillCase {
    FillMode mode;
    float amount;
    float shownShare; // of the rect's area
    Vec2 shownMin;    // every shown point lies in this box (rect-relative fractions)
    Vec2 shownMax;
};

TEST(ImageFill, ShowsTheFilledShareFromTheStartEdge) {
    const engine::PixelRect rect{100.0f, 50.0f, 200.0f, 80.0f}; // not square: radial turns at uneven corners
    const FillCase cases[] = {
        {FillMode::Horizontal, 0.3f, 0.3f, {0.0f, 0.0f}, {0.3f, 1.0f}},
        {FillMode::Vertical, 0.6f, 0.6f, {0.0f, 0.0f}, {1.0f, 0.6f}},
        {FillMode::Radial, 0.25f, 0.25f, {0.5f, 0.5f}, {1.0f, 1.0f}}, // clockwise from up: top right
        {FillMode::Radial, 0.5f, 0.5f, {0.5f, 0.0f}, {1.0f, 1.0f}},
        {FillMode::Radial, 1.0f, 1.0f, {0.0f, 0.0f}, {1.0f, 1.0f}},
        {FillMode::Horizontal, 1.7f, 1.0f, {0.0f, 0.0f}, {1.0f, 1.0f}}, // clamped
    };
    for (const FillCase& c : cases) {
        const auto triangles = engine::fillTriangles(rect, c.mode, c.amount);
        // For the 0.3 horizontal fill this is 0.3 * 200 * 80 = 4800 square pixels.
        EXPECT_NEAR(area(triangles), c.shownShare * rect.width * rect.height, 1e-2f) << c.amount;
        for (const auto& t : triangles) {
            for (int k = 0; k < 3; ++k) {
                // The texture coordinate doubles as the corner's place in the rectangle: 0.3
                // belongs at x 100 + 0.3 * 200 = 160, so a partial fill crops the image and does
                // not squeeze it.
                const Vec2 share = t.uv[k];
                EXPECT_FLOAT_EQ(t.position[k].x, rect.x + share.x * rect.width);
                EXPECT_GE(share.x, c.shownMin.x - 1e-5f);
                EXPECT_GE(share.y, c.shownMin.y - 1e-5f);
                EXPECT_LE(share.x, c.shownMax.x + 1e-5f);
                EXPECT_LE(share.y, c.shownMax.y + 1e-5f);
            }
        }
    }
}

TEST(ImageFill, NothingAtZeroOrForAnEmptyRect) {
    EXPECT_TRUE(engine::fillTriangles({0, 0, 10, 10}, FillMode::Radial, 0.0f).empty());
    // Zero width gives no triangles even at a full amount.
    EXPECT_TRUE(engine::fillTriangles({0, 0, 0, 10}, FillMode::Horizontal, 1.0f).empty());
}

} // namespace
