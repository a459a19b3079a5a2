#include "app/game_session.h"
#include "engine/platform/display_probe.h"
#include "engine/platform/game_window.h"
#include "engine/platform/png_image.h"
#include "engine/scene/world.h"
#include "support/test_world.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

using engine::RgbaImage;

constexpr int kWidth = 1280, kHeight = 720;

// A pixel test over a rectangle of the image (x right, y down from the top row, as in the PNG).
int countPixels(const RgbaImage& image, int x0, int y0, int x1, int y1,
                const std::function<bool(int r, int g, int b)>& match) {
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = image.at(x, y);
            if (match(p[0], p[1], p[2])) ++count;
        }
    }
    return count;
}

// The Training level as the game shows it at 1280x720 after a second of play, written to PNG by
// the window and read back: the level, coloured characters and a HUD must reach the pixels.
TEST(GameScreenshotTest, TrainingShowsTheLevelColouredCharactersAndTheHud) {
    if (!engine::displayAvailable()) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!engine::displayAvailable()) GTEST_SKIP() << "no display and no offscreen GL surface";
    engine::GameWindow window;
    engine::WindowOptions windowOptions;
    windowOptions.width = kWidth;
    windowOptions.height = kHeight;
    windowOptions.hidden = true;
    windowOptions.vsync = false;
    if (!window.open(windowOptions)) GTEST_SKIP() << "no GL 3.3 core window: " << window.error();

    kx::RunOptions options;
    options.contentDir = test::contentDir();
    options.scene = "Training";
    kx::GameSession session;
    std::string error;
    ASSERT_TRUE(session.start(options, error)) << error;
    engine::World& world = session.world();
    window.syncScreen(world);
    for (int frame = 0; frame < 60; ++frame)
        session.step(1.0f / 60.0f);
    window.drawFrame(world);

    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("kx_training_" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(window.saveScreenshot(path.string()));
    window.swap();
    std::optional<RgbaImage> shot = engine::readPng(path.string());
    if (const char* keep = std::getenv("KX_KEEP_SCREENSHOT")) {
        std::filesystem::copy_file(path, keep, std::filesystem::copy_options::overwrite_existing);
    }
    std::filesystem::remove(path);
    ASSERT_TRUE(shot.has_value());
    ASSERT_EQ(shot->width, kWidth);
    ASSERT_EQ(shot->height, kHeight);

    // The 3D view below the HUD's status panel and above its bottom row of panels.
    const int top = 140, bottom = 560;
    const int enemyRed = countPixels(*shot, 0, top, kWidth, bottom, [](int r, int g, int b) {
        return r > 120 && g < 0.45 * r && b < 0.45 * r;
    });
    const int playerBlue = countPixels(*shot, 0, top, kWidth, bottom, [](int r, int g, int b) {
        return b > 120 && r < 0.5 * b && g < 0.75 * b;
    });
    const int floorGrey = countPixels(*shot, 0, top, kWidth, bottom, [](int r, int g, int b) {
        return r > 40 && std::abs(r - g) < 14 && std::abs(g - b) < 14;
    });
    EXPECT_GT(enemyRed, 200) << "enemy soldiers drawn in their colour";
    EXPECT_GT(playerBlue, 200) << "the player drawn in its settings colour";
    EXPECT_GT(floorGrey, kWidth * (bottom - top) / 4) << "the yard's floor fills the view";

    // The HUD: the health bar at the top left, bright text in the weapon panel at the bottom right.
    const int healthBar =
        countPixels(*shot, 0, 0, 420, 140, [](int r, int g, int b) { return r > 150 && g < 90 && b < 90; });
    const int panelText = countPixels(*shot, kWidth - 420, kHeight - 160, kWidth, kHeight,
                                      [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; });
    EXPECT_GT(healthBar, 500) << "health bar";
    EXPECT_GT(panelText, 40) << "weapon panel texts";
}

} // namespace
