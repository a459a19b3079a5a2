#include "app/window/windowed_game.h"
#include "engine/content/scene_manager.h"
#include "engine/input/input_system.h"
#include "engine/platform/game_window.h"
#include "engine/platform/sdl_input_source.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/characters/kx_character_controller.h"
#include "gameplay/characters/kx_character_inventory.h"
#include "gameplay/game/kx_game_setup.h"
#include "gameplay/game/kx_main_menu.h"
#include "gameplay/weapons/kx_weapon.h"
#include "support/virtual_pads.h"

#include <SDL2/SDL.h>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

using namespace test;

// The Training level started in a hidden 1280x720 game window, as the game starts it.
class TrainingWindowTest : public WindowedGame<> {
protected:
    void SetUp() override { startGame(sceneOptions("Training")); }
};

// The Training level as the game shows it at 1280x720 after a second of play, written to PNG by
// the window and read back: the level, coloured characters and a HUD must reach the pixels.
TEST_F(TrainingWindowTest, TrainingShowsTheLevelColouredCharactersAndTheHud) {
    engine::World& world = session.world();
    for (int frame = 0; frame < 60; ++frame)
        session.step(1.0f / 60.0f);
    std::optional<RgbaImage> shot = screenshot(window, world, "training");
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

// Without a touch screen the mouse stands in for one finger: through SDL's own event queue and
// the window's input source, a drag on the on-screen stick runs the player and a press on FIRE
// shoots, with no key touched.
TEST_F(TrainingWindowTest, TheMouseDrivesTheOnScreenStickAndButtons) {
    engine::World& world = session.world();
    useWindowInput();
    frames(20);
    auto* player = world.find("Player1")->getComponent<kx::KxCharacter>();
    const engine::Vec3 start = player->model()->node().position();

    // Press on the stick's centre and drag straight up: the player runs north (the camera looks
    // north in this level).
    const engine::Vec2 stick = centreOf(world, "Joystick");
    pushMouse(SDL_MOUSEBUTTONDOWN, stick);
    frames(1);
    pushMouse(SDL_MOUSEMOTION, stick + engine::Vec2(0.0f, 90.0f));
    frames(60);
    pushMouse(SDL_MOUSEBUTTONUP, stick + engine::Vec2(0.0f, 90.0f));
    frames(2);
    const engine::Vec3 run = player->model()->node().position() - start;
    EXPECT_GT(run.z, 1.5f);
    EXPECT_LT(std::abs(run.x), 0.5f);

    // Hold FIRE: the player aims and the pistol spends bullets.
    kx::KxWeapon& weapon = *player->characterInventory->activeSlotWeapon();
    const int bullets = weapon.ActualBullets;
    pushMouse(SDL_MOUSEBUTTONDOWN, centreOf(world, "BtnFire"));
    frames(30);
    EXPECT_TRUE(player->characterController->Aiming);
    EXPECT_LT(weapon.ActualBullets, bullets);
    pushMouse(SDL_MOUSEBUTTONUP, centreOf(world, "BtnFire"));
    frames(2);
    EXPECT_FALSE(player->characterController->Aiming);
}

// TeamDeathMatch for four players on four game pads, as the game runs it in a window: the pads
// arrive through SDL's own queue (virtual controllers), each drives its own player, and the
// shared camera shows both teams in their colours.
class FourPadsWindowTest : public WindowedGame<> {
protected:
    void SetUp() override {
        if (!startGame(sceneOptions("TeamDeathMatch", 4))) return;
        useWindowInput();
        for (SDL_JoystickID& pad : pads)
            pad = virtualPads.attach();
    }
    kx::KxGameSetup& director() { return *session.world().find("Director")->getComponent<kx::KxGameSetup>(); }

    test::VirtualPads virtualPads;
    SDL_JoystickID pads[4] = {};
};

TEST_F(FourPadsWindowTest, EachPadDrivesItsOwnPlayerAndBothTeamsAreDrawn) {
    frames(10);
    kx::KxGameSetup& game = director();
    ASSERT_EQ(game.actualPlayerCount, 4);
    for (int slot = 0; slot < 4; ++slot)
        ASSERT_TRUE(game.playerCharacters[slot]) << "slot " << slot;
    const engine::Vec3 thirdStart = *game.playerPosition(2);
    const engine::Vec3 secondStart = *game.playerPosition(1);

    // Pad 3's stick runs player 3; pad 4's right shoulder fires player 4's rifle.
    test::VirtualPads::pushAxis(pads[2], SDL_CONTROLLER_AXIS_LEFTX, 32767);
    kx::KxWeapon& fourthRifle = *game.playersInventorys[3]->activeSlotWeapon();
    const int bullets = fourthRifle.ActualBullets;
    test::VirtualPads::pushButton(pads[3], SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    frames(60);
    test::VirtualPads::pushAxis(pads[2], SDL_CONTROLLER_AXIS_LEFTX, 0);
    test::VirtualPads::pushButton(pads[3], SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
    frames(2);
    EXPECT_GT(engine::distance(*game.playerPosition(2), thirdStart), 1.5f);
    EXPECT_LT(engine::distance(*game.playerPosition(1), secondStart), 0.3f)
        << "player 2's pad was left alone";
    EXPECT_LT(fourthRifle.ActualBullets, bullets);
    EXPECT_TRUE(game.playersControllers[3]->Aiming || fourthRifle.ActualBullets < bullets);

    frames(120); // the shared camera settles over the four players
    std::optional<RgbaImage> shot = screenshot(window, session.world(), "four_pads");
    ASSERT_TRUE(shot.has_value());
    // Red team (0.9, 0.2, 0.15) and blue team (0.2, 0.4, 1) in the settings' team colours, in
    // the view between the status panel at the top and the weapon panels at the bottom.
    const int top = 130, bottom = 590;
    const int red = countPixels(*shot, 0, top, kWidth, bottom,
                                [](int r, int g, int b) { return r > 150 && g < 0.4 * r && b < 0.4 * r; });
    const int blue = countPixels(*shot, 0, top, kWidth, bottom, [](int r, int g, int b) {
        return b > 150 && r < 0.45 * b && g < 0.7 * b && g > 0.2 * b;
    });
    EXPECT_GT(red, 100) << "red team drawn";
    EXPECT_GT(blue, 100) << "blue team drawn";
}

// A menu scene in the hidden 1280x720 window with the window's own input (virtual pads).
class MenuWindowTest : public WindowedGame<> {
protected:
    // False when the test is to end there (see startGame).
    bool open(const char* scene) {
        if (!startGame(sceneOptions(scene))) return false;
        useWindowInput();
        pad = virtualPads.attach();
        return true;
    }
    static bool gold(int r, int g, int b) { return r > 200 && g > 150 && b < 100; }
    static bool light(int r, int g, int b) { return r > 170 && g > 170 && b > 190; }

    test::VirtualPads virtualPads;
    SDL_JoystickID pad = 0;
};

// The main menu: five light entries, the selected one in gold, moved one entry down by a push
// of the pad's stick; the PLAY and QUIT buttons sit at the bottom corners, thumb-sized.
TEST_F(MenuWindowTest, MainMenuShowsTheEntriesWithTheSelectionHighlighted) {
    if (!open("MainMenu")) return;
    frames(10);
    test::VirtualPads::pushAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 32767); // down
    frames(20);
    test::VirtualPads::pushAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 0);
    frames(10);
    const auto* menu = session.world().findComponent<kx::KxMainMenu>();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->menuSelected, 1) << "one push, one step";
    std::optional<RgbaImage> shot = screenshot(window, session.world(), "main_menu");
    ASSERT_TRUE(shot.has_value());

    // Entry rows from the top of the image (the first at about 260 px, then every 82 px).
    const int firstRow = 225, rowHeight = 82;
    for (int entry = 0; entry < 5; ++entry) {
        SCOPED_TRACE(entry);
        const int y0 = firstRow + entry * rowHeight, y1 = y0 + rowHeight - 10;
        const int golden = countPixels(*shot, 300, y0, 980, y1, gold);
        const int pale = countPixels(*shot, 300, y0, 980, y1, light);
        if (entry == 1) {
            EXPECT_GT(golden, 400) << "the selected entry is gold";
        } else {
            EXPECT_LT(golden, 50);
            EXPECT_GT(pale, 400) << "an unselected entry is light on the dark ground";
        }
    }
    const int playGreen = countPixels(*shot, 0, kHeight - 120, 260, kHeight, [](int r, int g, int b) {
        return g > 110 && r < 0.6 * g && b < 0.6 * g;
    });
    EXPECT_GT(playGreen, 150 * 80) << "PLAY is a large button";
}

// The selection screen: player 1's soldier stands on the first stand in his colour, with his
// label above; the empty stands invite the other players to join.
TEST_F(MenuWindowTest, SelectionScreenShowsPlayerOneOnHisStand) {
    if (!open("PlayerSelection")) return;
    frames(30);
    std::optional<RgbaImage> shot = screenshot(window, session.world(), "player_selection");
    ASSERT_TRUE(shot.has_value());
    const auto blue = [](int r, int g, int b) { return b > 150 && r < 0.5 * b && g < 0.75 * b; };
    EXPECT_GT(countPixels(*shot, 120, 260, 380, 480, blue), 1500) << "the soldier on stand 1";
    EXPECT_LT(countPixels(*shot, 400, 260, 1200, 480, blue), 50) << "the other stands are empty";
    EXPECT_GT(countPixels(*shot, 120, 180, 380, 260, light), 150) << "player 1's label";
    EXPECT_GT(countPixels(*shot, 300, 20, 980, 110, gold), 1000) << "the heading";
}

// The game from its title screen in the window, each screen by another device through SDL's own
// queue: a click on TAP TO PLAY, the menu by keys (down, up, Return on MISSIONS), the selection
// screen by the pad's A, and in Mission1 the W key runs the player north.
TEST_F(MenuWindowTest, TitleMenuSelectionAndMissionByMouseKeysAndPad) {
    if (!open("Title")) return;
    engine::World& world = session.world();
    const auto framesUntilScene = [&](const char* scene) {
        for (int frame = 0; frame < 120 && world.scenes().activeSceneName() != scene; ++frame)
            frames(1);
        return world.scenes().activeSceneName() == scene;
    };
    const auto tapKey = [&](SDL_Keycode key) {
        pushKey(key, true);
        frames(2);
        pushKey(key, false);
        frames(2);
    };
    frames(10);
    pushMouse(SDL_MOUSEBUTTONDOWN, centreOf(world, "BtnPlay"));
    frames(1);
    pushMouse(SDL_MOUSEBUTTONUP, centreOf(world, "BtnPlay"));
    ASSERT_TRUE(framesUntilScene("MainMenu")) << world.scenes().activeSceneName();

    frames(10);
    const auto selected = [&] { return world.findComponent<kx::KxMainMenu>()->menuSelected; };
    tapKey(SDLK_s);
    EXPECT_EQ(selected(), 1);
    tapKey(SDLK_w);
    EXPECT_EQ(selected(), 0);
    tapKey(SDLK_RETURN);
    ASSERT_TRUE(framesUntilScene("PlayerSelection")) << world.scenes().activeSceneName();

    frames(10);
    test::VirtualPads::pushButton(pad, SDL_CONTROLLER_BUTTON_A, true);
    frames(2);
    test::VirtualPads::pushButton(pad, SDL_CONTROLLER_BUTTON_A, false);
    ASSERT_TRUE(framesUntilScene("Mission1")) << world.scenes().activeSceneName();

    frames(10);
    const auto* player = world.find("Player1")->getComponent<kx::KxCharacter>();
    const engine::Vec3 start = player->model()->node().position();
    pushKey(SDLK_w, true);
    frames(60);
    pushKey(SDLK_w, false);
    frames(2);
    EXPECT_GT(player->model()->node().position().z - start.z, 1.5f) << "W runs the player north";
    EXPECT_EQ(world.log().errorCount(), 0);
}

// The menus in a phone-sized window (a phone held sideways, in screen points): every widget
// lies wholly on the screen and every button is at least a thumb (44 points) on each side.
class PhoneMenuWindowTest : public WindowedGame<::testing::TestWithParam<const char*>> {};

TEST_P(PhoneMenuWindowTest, EveryWidgetIsOnScreenAndEveryButtonThumbSized) {
    kx::RunOptions options = sceneOptions(GetParam());
    options.windowWidth = 844;
    options.windowHeight = 390;
    if (!startGame(options)) return;
    frames(30);
    ASSERT_TRUE(screenshot(window, session.world(), std::string("phone_") + GetParam()).has_value());
    constexpr float kThumb = 44.0f, kSlack = 0.5f;
    const std::vector<engine::Graphic*> widgets = session.world().findComponents<engine::Graphic>();
    ASSERT_FALSE(widgets.empty());
    for (const engine::Graphic* widget : widgets) {
        SCOPED_TRACE(widget->object().name());
        const engine::PixelRect r = widget->screenRect();
        EXPECT_GE(r.x, -kSlack);
        EXPECT_GE(r.y, -kSlack);
        EXPECT_LE(r.x + r.width, 844 + kSlack);
        EXPECT_LE(r.y + r.height, 390 + kSlack);
    }
    for (const engine::Button* button : session.world().findComponents<engine::Button>()) {
        SCOPED_TRACE(button->object().name());
        const engine::PixelRect r = button->object().getComponent<engine::RectTransform>()->screenRect();
        EXPECT_GE(r.width, kThumb);
        EXPECT_GE(r.height, kThumb);
    }
}

INSTANTIATE_TEST_SUITE_P(Menus, PhoneMenuWindowTest,
                         ::testing::Values("Title", "MainMenu", "PlayerSelection"),
                         [](const auto& info) { return std::string(info.param); });

// Each mission as the window shows it once its first objective has begun: the level, the player
// in his colour and the objectives panel with the objective's title in yellow at the top.
class MissionWindowTest : public WindowedGame<::testing::TestWithParam<const char*>> {
protected:
    void SetUp() override { startGame(sceneOptions(GetParam())); }
};

TEST_P(MissionWindowTest, ShowsTheLevelThePlayerAndTheFirstObjective) {
    for (int frame = 0; frame < 200; ++frame) // the first objective begins after the start delay
        session.step(1.0f / 60.0f);
    std::optional<RgbaImage> shot = screenshot(window, session.world(), GetParam());
    ASSERT_TRUE(shot.has_value());
    const int titleYellow = countPixels(
        *shot, 380, 24, 900, 64, [](int r, int g, int b) { return r > 200 && g > 170 && b < 0.5 * g; });
    const int playerBlue = countPixels(*shot, 0, 140, kWidth, 560, [](int r, int g, int b) {
        return b > 120 && r < 0.5 * b && g < 0.75 * b;
    });
    const int floorGrey = countPixels(*shot, 0, 140, kWidth, 560, [](int r, int g, int b) {
        return r > 40 && std::abs(r - g) < 14 && std::abs(g - b) < 14;
    });
    EXPECT_GT(titleYellow, 150) << "the objective's title";
    EXPECT_GT(playerBlue, 200) << "the player";
    EXPECT_GT(floorGrey, kWidth * 420 / 4) << "the level's floor";
}

INSTANTIATE_TEST_SUITE_P(Missions, MissionWindowTest, ::testing::Values("Mission1", "Mission2", "Mission3"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

} // namespace
