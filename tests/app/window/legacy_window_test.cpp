// The legacy outpost in a real (hidden) game window: the older top-down character, its camera rig
// and HUD reach the pixels, and the keyboard drives it through the window's own input.

#include "app/window/windowed_game.h"
#include "gameplay/legacy/kx_top_down_char_controller.h"
#include "gameplay/legacy/kx_top_down_char_inventory.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace test;

class LegacyWindowTest : public WindowedGame<> {
protected:
    void SetUp() override { startGame(sceneOptions("LegacyOutpost")); }
    engine::SceneObject* player() { return session.world().find("Player"); }
};

// After half a second: the player in its blue marker near the middle of the view, the floor
// around it, and the red health bar and yellow stamina bar at the top left.
TEST_F(LegacyWindowTest, TheOutpostShowsThePlayerOnItsFloorUnderItsHud) {
    frames(30);
    std::optional<RgbaImage> shot = screenshot(window, session.world(), "legacy_outpost");
    ASSERT_TRUE(shot.has_value());
    ASSERT_EQ(shot->width, kWidth);
    ASSERT_EQ(shot->height, kHeight);

    auto blue = [](int r, int g, int b) { return b > 150 && r < 0.5 * b && g < 0.75 * b; };
    const int centreBlue = countPixels(*shot, kWidth / 2 - 160, 200, kWidth / 2 + 160, 520, blue);
    const int edgeBlue = countPixels(*shot, 0, 200, 300, 520, blue);
    EXPECT_GT(centreBlue, 1500) << "the player and its marker, followed by the camera";
    EXPECT_LT(edgeBlue, 50);
    const int floorGrey = countPixels(*shot, 0, 140, kWidth, 440, [](int r, int g, int b) {
        return r > 90 && std::abs(r - g) < 14 && std::abs(g - b) < 14;
    });
    EXPECT_GT(floorGrey, kWidth * 300 / 3) << "the outpost's floor fills the view";
    const int healthRed =
        countPixels(*shot, 0, 0, 360, 60, [](int r, int g, int b) { return r > 180 && g < 70 && b < 70; });
    const int staminaYellow =
        countPixels(*shot, 0, 0, 360, 70, [](int r, int g, int b) { return r > 200 && g > 180 && b < 90; });
    EXPECT_GT(healthRed, 3000) << "health bar, full";
    EXPECT_GT(staminaYellow, 1500) << "stamina bar";
}

// W runs north (the rig looks north), D east; the view follows and still shows the player.
TEST_F(LegacyWindowTest, TheKeysMoveThePlayerAndTheCameraFollows) {
    useWindowInput();
    frames(10);
    const engine::Vec3 start = player()->node().position();

    pushKey(SDLK_w, true);
    frames(60);
    pushKey(SDLK_w, false);
    frames(20);
    const engine::Vec3 north = player()->node().position() - start;
    EXPECT_GT(north.z, 1.5f);
    EXPECT_LT(std::abs(north.x), 0.5f);

    const engine::Vec3 beforeEast = player()->node().position();
    pushKey(SDLK_d, true);
    frames(60);
    pushKey(SDLK_d, false);
    frames(40);
    const engine::Vec3 east = player()->node().position() - beforeEast;
    EXPECT_GT(east.x, 1.0f);
    EXPECT_LT(std::abs(east.z), 0.8f);

    std::optional<RgbaImage> shot = screenshot(window, session.world(), "legacy_outpost_moved");
    ASSERT_TRUE(shot.has_value());
    const int centreBlue =
        countPixels(*shot, kWidth / 2 - 200, 160, kWidth / 2 + 200, 560,
                    [](int r, int g, int b) { return b > 150 && r < 0.5 * b && g < 0.75 * b; });
    EXPECT_GT(centreBlue, 1000) << "the camera followed the player";
}

} // namespace
