#include "app/window/windowed_game.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "gameplay/camera_hud/kx_actor_hud.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/characters/kx_character_controller.h"
#include "gameplay/vehicles/kx_vehicle.h"
#include "gameplay/vehicles/kx_vehicle_controller.h"
#include "gameplay/weapons/kx_weapon.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <string>

namespace {

using namespace test;

// VehicleYard in a hidden game window, played with the keyboard through SDL's own queue: the
// player stands just inside the hover tank's boarding zone at the start.
class VehicleWindowTest : public WindowedGame<> {
protected:
    bool startYard(kx::RunOptions options = sceneOptions("VehicleYard")) {
        if (!startGame(options)) return false;
        useWindowInput();
        frames(20);
        player = session.world().find("Player1")->getComponent<kx::KxCharacter>();
        tank =
            session.world().find("Hover Tank")->getComponent<kx::KxVehicleController>()->actualVehicle.get();
        return player && tank;
    }
    void tapKey(SDL_Keycode key) {
        pushKey(key, true);
        frames(3);
        pushKey(key, false);
        frames(3);
    }
    void holdKeys(std::initializer_list<SDL_Keycode> keys, int count) {
        for (SDL_Keycode key : keys)
            pushKey(key, true);
        frames(count);
        for (SDL_Keycode key : keys)
            pushKey(key, false);
    }
    // Walks east (D) until the tank's boarding zone takes the player in, at most two seconds.
    bool walkIntoTheBoardingZone() {
        pushKey(SDLK_d, true);
        for (int frame = 0; frame < 120 && !controller().vehicleToDrive; ++frame)
            frames(1);
        pushKey(SDLK_d, false);
        frames(2);
        return controller().vehicleToDrive.get() == tank;
    }
    kx::KxCharacterController& controller() const { return *player->characterController; }

    kx::KxCharacter* player = nullptr;
    kx::KxVehicle* tank = nullptr;
};

// The player walks away from the tank (E does nothing there), back to it, boards it with E,
// drives it north with W, turns it with W and D or A, fires it with F, and gets out with E.
TEST_F(VehicleWindowTest, ThePlayerWalksToTheTankBoardsDrivesFiresAndGetsOutWithTheKeyboard) {
    if (!startYard()) return;
    engine::World& world = session.world();
    holdKeys({SDLK_a}, 60);
    frames(10);
    ASSERT_FALSE(controller().vehicleToDrive) << "a second's walk west leaves the boarding zone";
    tapKey(SDLK_e);
    EXPECT_FALSE(controller().insideVehicle) << "E away from the tank";

    ASSERT_TRUE(walkIntoTheBoardingZone());
    tapKey(SDLK_e);
    ASSERT_TRUE(controller().insideVehicle);
    EXPECT_EQ(tank->driver.get(), player->model());

    const engine::Vec3 start = tank->node().position();
    holdKeys({SDLK_w}, 120);
    const engine::Vec3 driven = tank->node().position() - start;
    EXPECT_GT(driven.z, 3.0f) << "W drives north";
    EXPECT_LT(std::abs(driven.x), 0.5f);

    // The controller's heading in degrees, unwrapped.
    const float heading = tank->controller->rotation;
    holdKeys({SDLK_w, SDLK_d}, 45);
    const float right = tank->controller->rotation;
    EXPECT_GT(right - heading, 5.0f) << "D turns the moving tank right";
    EXPECT_GT(tank->node().forward().x, 0.1f) << "the hull faces east of north";
    holdKeys({SDLK_w, SDLK_a}, 45);
    EXPECT_LT(tank->controller->rotation - right, -5.0f) << "A turns it left";

    const size_t shots = tank->actualWeapon->GameBullets.size();
    tapKey(SDLK_f);
    EXPECT_EQ(tank->actualWeapon->GameBullets.size(), shots + 1) << "F fires one turret shot";

    frames(60);
    tapKey(SDLK_e);
    EXPECT_FALSE(controller().insideVehicle);
    EXPECT_FALSE(tank->driver);
    EXPECT_EQ(player->model()->node().parentObject(), &controller().object());
    frames(10);
    EXPECT_FALSE(controller().insideVehicle) << "the press that got him out does not put him back";
    EXPECT_EQ(world.log().errorCount(), 0);
}

// While the player drives, the frame shows the tank in its colours where the camera sees it and
// the vehicle's HUD with the speed: its number and its green bar in the weapon panel.
TEST_F(VehicleWindowTest, TheDrivenTankAndItsSpeedShowInTheWindow) {
    if (!startYard()) return;
    engine::World& world = session.world();
    tapKey(SDLK_e);
    ASSERT_TRUE(controller().insideVehicle);
    pushKey(SDLK_w, true);
    frames(90);
    std::optional<RgbaImage> shot = screenshot(window, world, "vehicle_yard");
    pushKey(SDLK_w, false);
    ASSERT_TRUE(shot.has_value());

    const engine::Camera* camera = engine::Camera::main(world);
    ASSERT_NE(camera, nullptr);
    const engine::Vec3 onScreen = camera->worldToScreenPoint(tank->node().position());
    const int x = static_cast<int>(onScreen.x), y = kHeight - 1 - static_cast<int>(onScreen.y);
    ASSERT_TRUE(x > 380 && x < kWidth - 80 && y > 80 && y < kHeight - 80) << x << ", " << y;
    const auto brown = [](int r, int g, int b) { return r > 60 && g < 0.92 * r && b < 0.75 * r; };
    const int tankBrown = countPixels(*shot, x - 80, y - 80, x + 80, y + 80, brown);
    const int floorBrown = countPixels(*shot, x - 380, y - 80, x - 220, y + 80, brown);
    EXPECT_GT(tankBrown, 300) << "the tank's brown hull around its screen point";
    EXPECT_LT(floorBrown, tankBrown / 10) << "the bare floor beside it";

    kx::KxActorHUD& hud = *tank->actualHUD.get();
    ASSERT_TRUE(hud.speedText && hud.SpeedBar);
    EXPECT_TRUE(hud.speedText->object().activeInHierarchy());
    EXPECT_GT(std::stoi(hud.speedText->text), 0);
    const engine::PixelRect bar = hud.SpeedBar->screenRect();
    const int barTop = kHeight - static_cast<int>(bar.y + bar.height),
              barBottom = kHeight - static_cast<int>(bar.y);
    const int barGreen =
        countPixels(*shot, static_cast<int>(bar.x), barTop, static_cast<int>(bar.x + bar.width), barBottom,
                    [](int r, int g, int b) { return g > 150 && r < 0.6 * g && b < 0.6 * g; });
    EXPECT_GT(barGreen, 100) << "the speed bar filled by the speed's share of the limit";
    const engine::PixelRect number = hud.speedText->screenRect();
    const int numberTop = kHeight - static_cast<int>(number.y + number.height);
    const int digits =
        countPixels(*shot, static_cast<int>(number.x), numberTop, static_cast<int>(number.x + number.width),
                    kHeight - static_cast<int>(number.y),
                    [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; });
    EXPECT_GT(digits, 20) << "the speed's digits";
}

// On a phone-shaped window the driven tank's whole HUD lies on the screen.
TEST_F(VehicleWindowTest, TheVehicleHUDStaysOnAPhoneShapedScreen) {
    constexpr int kPhoneWidth = 844, kPhoneHeight = 390;
    kx::RunOptions options = sceneOptions("VehicleYard");
    options.windowWidth = kPhoneWidth;
    options.windowHeight = kPhoneHeight;
    if (!startYard(options)) return;
    tapKey(SDLK_e);
    ASSERT_TRUE(controller().insideVehicle);
    frames(10);
    ASSERT_TRUE(screenshot(window, session.world(), "vehicle_phone").has_value());
    const std::vector<engine::Graphic*> widgets =
        tank->hudObject()->getComponentsInChildren<engine::Graphic>();
    ASSERT_FALSE(widgets.empty());
    constexpr float kSlack = 0.5f;
    for (const engine::Graphic* widget : widgets) {
        SCOPED_TRACE(widget->object().name());
        const engine::PixelRect r = widget->screenRect();
        EXPECT_GE(r.x, -kSlack);
        EXPECT_GE(r.y, -kSlack);
        EXPECT_LE(r.x + r.width, kPhoneWidth + kSlack);
        EXPECT_LE(r.y + r.height, kPhoneHeight + kSlack);
    }
}

} // namespace
