/*
 * Checks PNG writing and reading through a real file in the temp directory, the refusal of bad
 * input, and the in-place row flip. The three tests share one synthetic gradient, so a swapped
 * axis or channel shows up as a byte difference.
 */
#include "engine/platform/png_image.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Red follows x and green follows y, so no two pixels match. At the sizes used here nothing wraps
// a byte: x = 4 gives 160, y = 3 gives 180.
engine::RgbaImage gradient(int width, int height) {
    engine::RgbaImage image{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.pixels.insert(image.pixels.end(),
                                {static_cast<uint8_t>(x * 40), static_cast<uint8_t>(y * 60),
                                 static_cast<uint8_t>(x + y), static_cast<uint8_t>(255 - x)});
    return image;
}

TEST(PngImage, RoundTripsThroughAFile) {
    const auto path = std::filesystem::temp_directory_path() / "kx_png_round_trip.png";
    const engine::RgbaImage written = gradient(5, 3);
    ASSERT_TRUE(engine::writePng(path.string(), written));
    const auto read = engine::readPng(path.string());
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->width, 5);
    EXPECT_EQ(read->height, 3);
    EXPECT_EQ(read->pixels, written.pixels);
    std::filesystem::remove(path);
}

TEST(PngImage, RefusesBadInput) {
    EXPECT_FALSE(engine::readPng("/nonexistent/picture.png").has_value());
    engine::RgbaImage truncated = gradient(4, 4);
    // Leaves 63 bytes where a 4 x 4 RGBA image needs 64.
    truncated.pixels.pop_back();
    EXPECT_FALSE(
        engine::writePng((std::filesystem::temp_directory_path() / "kx_bad.png").string(), truncated));
}

TEST(PngImage, FlipRowsReversesRowOrder) {
    // One row must stay put, two must swap, and three must swap around a fixed middle row.
    for (int height : {1, 2, 3}) {
        engine::RgbaImage image = gradient(2, height);
        const engine::RgbaImage original = image;
        engine::flipRows(image);
        for (int y = 0; y < height; ++y)
            EXPECT_EQ(0, std::memcmp(image.at(0, y), original.at(0, height - 1 - y), 8))
                << height << " rows, row " << y;
    }
}

} // namespace
