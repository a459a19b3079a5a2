/*
 * Checks that each text alignment maps to the pair of factors placing a text block within its box,
 * horizontally and vertically.
 */
#include "engine/platform/text_painter.h"

#include <gtest/gtest.h>

namespace {

using engine::TextAlignment;

TEST(TextPainter, AlignmentFactorsPlaceTheBlockInItsBox) {
    struct Case {
        TextAlignment alignment;
        float x, y; // 0 left / top, 1 right / bottom
    };
    // MiddleRight, for example, gives (1, 0.5): flush with the right edge and halfway down. y runs
    // from the top here, opposite to camera viewports.
    const Case cases[] = {
        {TextAlignment::UpperLeft, 0.0f, 0.0f},    {TextAlignment::UpperCenter, 0.5f, 0.0f},
        {TextAlignment::UpperRight, 1.0f, 0.0f},   {TextAlignment::MiddleLeft, 0.0f, 0.5f},
        {TextAlignment::MiddleCenter, 0.5f, 0.5f}, {TextAlignment::MiddleRight, 1.0f, 0.5f},
        {TextAlignment::LowerLeft, 0.0f, 1.0f},    {TextAlignment::LowerCenter, 0.5f, 1.0f},
        {TextAlignment::LowerRight, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        const engine::Vec2 factors = engine::alignmentFactors(c.alignment);
        EXPECT_FLOAT_EQ(factors.x, c.x) << static_cast<int>(c.alignment);
        EXPECT_FLOAT_EQ(factors.y, c.y) << static_cast<int>(c.alignment);
    }
}

} // namespace
