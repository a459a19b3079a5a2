/*
 * Drives the shipped player through simulated keys, pads, mouse and touches, and checks what its
 * controller does with them. The fixture puts a floor and the touch controls into the world first.
 * Each test then spawns an armed player, lets it settle, sends input and steps the world so the
 * controller can react. The fixture's pointers to the controller, character and inventory refer to
 * the latest spawn, and the small accessors read through them. Input stays held until it is
 * released, so a test that presses something must step the world before letting go for the press
 * to be seen.
 */
#include "engine/anim/animator.h"
#include "engine/content/content_store.h"
#include "engine/physics/box_collider.h"
#include "engine/scene/world.h"
#include "engine/ui/rect_transform.h"
#include "gameplay/camera_hud/kx_top_down_camera.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/characters/kx_character_controller.h"
#include "gameplay/characters/kx_character_inventory.h"
#include "gameplay/game/button_click.h"
#include "gameplay/game/kx_player_settings.h"
#include "gameplay/touch/joystick_movement.h"
#include "gameplay/weapons/kx_bullet.h"
#include "gameplay/weapons/kx_weapon.h"
#include "support/actor_fixture.h"
#include "support/input_driver.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace engine;
using kx::KxCharacter;
using kx::KxCharacterController;
using kx::KxCharacterInventory;
using kx::KxWeapon;

namespace {

// The shipped player with a rifle and a pistol, grenades and the machete.
const char* kArmedPlayer = R"({"version": 1, "root": {
  "template": "templates/characters/player.json", "name": "Player1",
  "components": [{"type": "KxCharacterInventory", "WeaponListObject": "settings/weapon_list.json",
    "InitialWeapons": ["templates/weapons/rifle.json", "templates/weapons/pistol.json"],
    "meleeActive": true, "meleeWeapon": "templates/weapons/machete.json",
    "grenadesPrefab": "templates/effects/grenade.json", "grenadeThrow": "AimPosition"}]}})";

// Yaw in degrees. It may wrap round, so tests compare it through deltaAngle rather than by plain
// subtraction.
float yawOf(const SceneObject& object) {
    return object.node().eulerAngles().y;
}

// The shipped player on a floor with the shipped touch controls, driven through the input
// system by keys, pads and touches.
class ControllerInputTest : public ::testing::Test, public test::ActorFixture {
protected:
    void SetUp() override {
        // The box is 1 thick and centred at y = -0.5, so its top lies at y = 0, where the player
        // stands.
        SceneObject& floor = world.object("Floor");
        floor.node().setPosition(Vec3(0.0f, -0.5f, 0.0f));
        floor.setLayer(world->layers().indexOf("Floor"));
        floor.addComponent<BoxCollider>()->size = Vec3(80.0f, 1.0f, 80.0f);
        // The controls must exist before a player is spawned, because the controller looks for the
        // stick and buttons as it starts.
        controls = world->instantiate(world->content().loadTemplate("templates/hud/touch_controls.json"));
        ASSERT_NE(controls, nullptr);
    }

    // `overrides` is the JSON text of one component entry, appended after the inventory entry in
    // the armed player's list. The call overwrites the fixture's pointers and does not step the
    // world, so nothing has settled when it returns.
    KxCharacterController& spawnPlayer(const std::string& overrides = "") {
        nlohmann::json json = nlohmann::json::parse(kArmedPlayer);
        if (!overrides.empty()) json["root"]["components"].push_back(nlohmann::json::parse(overrides));
        // The running number gives each spawn its own template path, so a test that spawns several
        // players with different overrides does not reuse a name.
        TemplateRef armed = world->content().loadTemplateFromJson(
            "test/armed_player_" + std::to_string(serial++) + ".json", json);
        // An ASSERT cannot be used here because the function returns a value, so a failed load is
        // reported with the store's last error and execution carries on.
        EXPECT_TRUE(armed) << (world->content().lastError() ? world->content().lastError()->message() : "");
        SceneObject* actor = world->instantiate(armed);
        controller = actor->getComponent<KxCharacterController>();
        character = actor->getComponent<KxCharacter>();
        inventory = actor->getComponent<KxCharacterInventory>();
        return *controller;
    }

    // Spawns the player and lets it settle on the floor with every component started.
    KxCharacterController& standingPlayer(const std::string& overrides = "") {
        spawnPlayer(overrides);
        world.step(25);
        return *controller;
    }

    // Looks up the active slot on each call, so the result changes after a weapon switch. Tests
    // that follow one gun through several steps keep a reference instead. It needs a spawned
    // player with a weapon in the active slot.
    KxWeapon& weapon() { return *inventory->activeSlotWeapon(); }
    SceneObject& model() { return *controller->model(); }
    Animator& animator() { return *model().getComponent<Animator>(); }

    // Presses or releases an on-screen button with a finger at its centre.
    void touchButton(const char* name, bool down, int finger = 3) {
        SceneObject* button = world->find(name);
        // A failed ASSERT leaves only this helper. The calling test goes on without the touch
        // having been sent.
        ASSERT_NE(button, nullptr) << name;
        const Vec2 centre = button->getComponent<RectTransform>()->screenRect().center();
        // The press and its release must use the same finger number to count as one touch, which
        // the default argument ensures.
        input.touch(down ? InputEvent::Type::TouchBegan : InputEvent::Type::TouchEnded, finger, centre);
    }

    SceneObject& enemyAt(const Vec3& position) {
        InstantiateOptions options;
        options.position = position;
        options.rotation = fromEuler(0.0f, 180.0f, 0.0f);
        return *world->instantiate(world->content().loadTemplate("templates/characters/enemy_soldier.json"),
                                   options);
    }

    SceneObject* controls = nullptr;
    KxCharacterController* controller = nullptr;
    KxCharacter* character = nullptr;
    KxCharacterInventory* inventory = nullptr;
    // Base classes are constructed before members, so the fixture's world already exists when the
    // driver is bound to it.
    test::InputDriver input{world.world()};
    int serial = 0;
};

// ---- start-up ------------------------------------------------------------------------------------

TEST_F(ControllerInputTest, StartUpCreatesTheCameraRigGuidesMarkerAndFindsTheControls) {
    KxCharacterController& c = standingPlayer();
    SceneObject* rig = c.actualCameraPrefab.get();
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(rig->name(), "PlayerCamera_GO");
    EXPECT_EQ(rig->node().parentObject(), &c.object());
    ASSERT_TRUE(c.CamScript);
    EXPECT_EQ(c.CamScript->TargetToFollow, c.cameraTarget);
    ASSERT_TRUE(c.m_Cam);
    EXPECT_NE(c.m_Cam->getComponent<Camera>(), nullptr);
    // Weapons are handed out separately from the camera, so this checks that each one in a slot
    // was given the rig created at start-up.
    for (KxWeapon* held : inventory->slotWeapons())
        EXPECT_EQ(held->playerCamera, rig->ref());

    ASSERT_TRUE(c.JoystickTarget);
    EXPECT_EQ(c.JoystickTarget->node().parentObject(), &c.object());
    ASSERT_TRUE(c.JoystickLookRot);
    // This guide hangs from the model and so turns with it, while the stick's target above hangs
    // from the player object itself.
    EXPECT_EQ(c.JoystickLookRot->node().parentObject(), &model());
    ASSERT_TRUE(c.currentPlayerSelection);
    EXPECT_EQ(c.currentPlayerSelection->material().getColor("_TintColor"), c.playerSettings->playerColor[0]);

    EXPECT_TRUE(c.joystickMovement);
    for (const ObjectRef* button : {&c.BtnFire, &c.BtnJump, &c.BtnBomb, &c.BtnOpen, &c.BtnTake})
        EXPECT_TRUE(*button);
    // The stick is enabled, so the aim marker is hidden.
    EXPECT_FALSE(c.AimTargetVisual->activeSelf());
    EXPECT_EQ(world.log().errorCount(), 0);
}

TEST_F(ControllerInputTest, WithoutSettingsAssetTheControllerKeepsItsNamesAndWarnsOfTheMissingCamera) {
    KxCharacterController& c = standingPlayer(R"({"type": "KxCharacterController", "playerSettings": null})");
    EXPECT_FALSE(c.actualCameraPrefab);
    EXPECT_FALSE(c.m_Cam);
    // With no settings asset to supply names, the built-in list must come through unchanged.
    EXPECT_EQ(c.playerCtrlMap, KxCharacterController::defaultControlMap());
    EXPECT_TRUE(world.log().contains("Warning: no main camera found. character needs a Camera tagged "
                                     "\"MainCamera\", for camera-relative controls."));
    // Without a camera the move is taken in world axes: W walks along +z.
    const float startZ = model().node().position().z;
    input.key("W", true);
    world.step(40);
    EXPECT_GT(model().node().position().z - startZ, 0.5f);
}

TEST_F(ControllerInputTest, SecondPlayerReadsSuffixedNamesAndTheStick) {
    KxCharacterController& c =
        standingPlayer(R"({"type": "KxCharacterController", "playerNmb": 2, "JoystickEnabled": false})");
    // The override asked for the stick to be off, yet it is on after start-up: being player 2 wins
    // over that field.
    EXPECT_TRUE(c.JoystickEnabled);
    // The size is asserted before indexing. The first, a middle and the last entry then show that
    // the suffix reaches the whole range.
    ASSERT_EQ(c.playerCtrlMap.size(), 18u);
    EXPECT_EQ(c.playerCtrlMap[0], "Horizontal2");
    EXPECT_EQ(c.playerCtrlMap[11], "Use2");
    EXPECT_EQ(c.playerCtrlMap[17], "Melee2");
    // Pad 2's stick moves the second player; the keyboard belongs to player 1.
    const Vec3 start = model().node().position();
    input.connectPad(2);
    input.key("W", true);
    world.step(30);
    EXPECT_LT(distance(model().node().position(), start), 0.05f);
    // W is let go before the pad is pushed, so that the movement measured next can come only from
    // the stick.
    input.key("W", false);
    input.padAxis(2, "LeftY", 1.0f);
    world.step(30);
    EXPECT_GT(distance(model().node().position(), start), 0.5f);
}

// ---- steering and turning ------------------------------------------------------------------------

TEST_F(ControllerInputTest, APureForwardPushTurnsTheModelAlongTheCameraLikeAnyOtherSteering) {
    KxCharacterController& c = standingPlayer();
    // The rig looks along yaw 45: W runs that way and the model turns to face it.
    const float before = yawOf(model());
    input.key("W", true);
    world.step(60);
    EXPECT_NEAR(deltaAngle(yawOf(model()), c.cameraRotation), 0.0f, 3.0f);
    // Without this check, a model that already faced yaw 45 at the start would pass without
    // turning at all.
    EXPECT_GT(std::abs(deltaAngle(before, yawOf(model()))), 30.0f);
    // The direction is taken from the world origin, so it stands for the path walked only while
    // the player starts there. At yaw 45 both components should be about 0.707.
    const Vec3 heading =
        normalizeOrZero(Vec3(model().node().position().x, 0.0f, model().node().position().z));
    EXPECT_NEAR(heading.x, std::sin(toRadians(45.0f)), 0.1f);
    EXPECT_NEAR(heading.z, std::cos(toRadians(45.0f)), 0.1f);
}

TEST_F(ControllerInputTest, KeyOTurnsTheCameraRigIn45DegreeSteps) {
    KxCharacterController& c = standingPlayer();
    // The rig starts at 45, so the first press gives 90 and the second 135. The key is released
    // for a frame between them so that the second counts as a new press.
    for (float expected : {90.0f, 135.0f}) {
        input.key("O", true);
        world.step(1);
        input.key("O", false);
        world.step(1);
        // The target angle jumps as soon as the key is seen, whereas the rig itself needs the long
        // run below to reach it.
        EXPECT_FLOAT_EQ(c.cameraRotation, expected);
        world.step(400); // the rig eases there at cameraRotationSpeed per second
        EXPECT_NEAR(deltaAngle(yawOf(*c.actualCameraPrefab), expected), 0.0f, 1.0f);
    }
}

TEST_F(ControllerInputTest, AReleasedStickTurnsTowardAnEnemyWithinFifteenMetresOnly) {
    struct Row {
        float distance;
        float height; // the enemy stands on a platform this high
        bool turns;
    };
    for (const Row row : {Row{10.0f, 0.0f, true}, Row{20.0f, 0.0f, false}, Row{10.0f, 2.5f, true}}) {
        KxCharacterController& c = standingPlayer();
        // The player is spawned anew for each row, so the enemy is placed relative to where this
        // one settled.
        const Vec3 at = model().node().position() + Vec3(row.distance, row.height, 0.0f);
        SceneObject* platform = nullptr;
        if (row.height > 0.0f) {
            platform = &world.object("Platform");
            // A box of height 2.5 centred at 1.25 has its top at 2.5, level with the raised
            // enemy's feet.
            platform->node().setPosition(Vec3(at.x, row.height * 0.5f, at.z));
            platform->addComponent<BoxCollider>()->size = Vec3(2.0f, row.height, 2.0f);
        }
        SceneObject& enemy = enemyAt(at);
        const SceneObject& enemyModel = *enemy.getComponent<KxCharacter>()->model();
        const Quat start = model().node().rotation();
        world.step(1);
        // Holds for the row at 20 metres too: the nearest enemy is recorded at that range, and the
        // distance limit decides only whether the model turns. What is recorded is the enemy's
        // model, not its root object.
        ASSERT_EQ(c.closest.get(), &enemyModel);
        if (row.turns) {
            // One frame turns by rotationSpeed of the way, about the vertical only.
            Vec3 way = enemyModel.node().position() - model().node().position();
            way.y = 0.0f;
            const Quat goal = lookRotation(normalize(way));
            const Quat before = model().node().rotation();
            world.step(1);
            // The angle left shrinks by the same fraction each frame. If rotationSpeed were 0.2, a
            // gap of 90 degrees would be 72 after one frame.
            EXPECT_NEAR(angleBetween(model().node().rotation(), goal),
                        angleBetween(before, goal) * (1.0f - c.rotationSpeed), 0.5f);
            world.step(60);
            EXPECT_LT(angleBetween(model().node().rotation(), goal), 2.0f);
            EXPECT_LT(angle(model().node().up(), kUp), 0.2f); // upright, even toward a raised enemy
        } else {
            world.step(60);
            EXPECT_LT(angleBetween(model().node().rotation(), start), 0.5f);
        }
        // The rows share one world, so a leftover enemy could become the next player's closest
        // target.
        world->destroyImmediate(enemy);
        if (platform) world->destroyImmediate(*platform);
        world->destroyImmediate(c.object());
    }
}

// ---- firing ---------------------------------------------------------------------------------------

TEST_F(ControllerInputTest, HoldingFireShootsAtTheWeaponsRateAndReloadsAnEmptyClip) {
    KxCharacterController& c = standingPlayer();
    // Either weapon may be in hand at the start. The reference below is taken after the switch,
    // because it would otherwise stay on the pistol.
    if (weapon().Type != KxWeapon::WT::Rifle) {
        input.key("Tab", true);
        world.step(20);
        input.key("Tab", false);
    }
    KxWeapon& rifle = weapon();
    ASSERT_EQ(rifle.Type, KxWeapon::WT::Rifle);
    world.step(20);
    const int full = rifle.ActualBullets;
    touchButton("BtnFire", true);
    world.step(1);
    EXPECT_TRUE(c.Aiming);
    EXPECT_TRUE(animator().getBool("Aiming"));
    EXPECT_EQ(rifle.ActualBullets, full - 1);
    // One second held fires once per FireRate (a frame boundary may add one).
    world.run(1.0f);
    // The shot from the first frame is left out of the count. With a FireRateTimer of 0.25, four
    // shots are expected and three to five accepted.
    const int shots = full - 1 - rifle.ActualBullets;
    const int expected = static_cast<int>(1.0f / inventory->FireRateTimer);
    EXPECT_GE(shots, expected - 1);
    EXPECT_LE(shots, expected + 1);
    EXPECT_TRUE(c.Aiming);

    // The shot that empties the clip starts the reload at once.
    rifle.ActualBullets = 1;
    // The limit of 30 frames keeps a gun that has stopped firing from hanging the test; the check
    // after the loop then fails instead.
    int frames = 0;
    while (rifle.ActualBullets > 0 && frames++ < 30)
        world.step(1);
    EXPECT_EQ(rifle.ActualBullets, 0);
    EXPECT_TRUE(rifle.Reloading);
    EXPECT_LT(rifle.ActualReloadTime, 0.05f);

    touchButton("BtnFire", false);
    world.step(1);
    EXPECT_FALSE(c.Aiming);
    EXPECT_FALSE(animator().getBool("Aiming"));
}

TEST_F(ControllerInputTest, KeyboardPadAndMouseFireTooAndReleasingStopsAimingInTheSameFrame) {
    struct Way {
        const char* name;
        std::function<void(test::InputDriver&, bool)> hold;
    };
    const std::vector<Way> ways = {
        {"key F", [](test::InputDriver& in, bool down) { in.key("F", down); }},
        {"pad trigger",
         [](test::InputDriver& in, bool down) { in.padAxis(1, "RightTrigger", down ? 1.0f : 0.0f); }},
        {"mouse",
         [](test::InputDriver& in, bool down) { in.push(InputEvent::mouseButton(down, 0, Vec2(640, 500))); }},
    };
    KxCharacterController& c = standingPlayer();
    // The pad must be connected before its trigger is moved, and number 1 is the one that belongs
    // to the first player.
    input.connectPad(1);
    for (const Way& way : ways) {
        const int before = weapon().ActualBullets;
        way.hold(input, true);
        world.step(1);
        EXPECT_TRUE(c.Aiming) << way.name;
        // Firing is held for a single frame, so exactly one bullet may leave the clip for each
        // kind of input.
        EXPECT_EQ(weapon().ActualBullets, before - 1) << way.name;
        way.hold(input, false);
        world.step(1);
        EXPECT_FALSE(c.Aiming) << way.name;
        world.step(60); // past the weapon's rate of fire
    }
}

TEST_F(ControllerInputTest, TwoWeaponChangesWithinAQuarterSecondSwitchOnce) {
    standingPlayer();
    const int first = inventory->ActiveWeapon;
    // With slots 0 and 1, subtracting from 1 gives the other slot.
    const int second = 1 - first; // two slots
    for (int press = 0; press < 2; ++press) {
        input.key("Tab", true);
        world.step(1);
        input.key("Tab", false);
        world.step(2);
    }
    // The second press comes 3 frames after the first and is ignored; had it counted, the first
    // weapon would be back in hand. The third press, 21 frames after the first, is accepted.
    EXPECT_EQ(inventory->ActiveWeapon, second);
    world.step(15);
    input.key("Tab", true);
    world.step(1);
    EXPECT_EQ(inventory->ActiveWeapon, first);
}

TEST_F(ControllerInputTest, ASecondReloadPressInTheWindowIsAQuickReload) {
    standingPlayer();
    KxWeapon& rifle = weapon();
    // The clip is left short of full so that there is something to reload, but not empty, so the
    // reload comes from the key.
    rifle.ActualBullets = 1;
    input.key("R", true);
    world.step(1);
    input.key("R", false);
    ASSERT_TRUE(rifle.Reloading);
    // The loop also ends if the reload finishes before the window opens, and the ASSERT after it
    // tells the two cases apart.
    while (!rifle.quickReloadActive && rifle.Reloading)
        world.step(1);
    ASSERT_TRUE(rifle.Reloading);
    input.key("R", true);
    world.step(1);
    EXPECT_FALSE(rifle.Reloading);
    EXPECT_EQ(rifle.ActualBullets, rifle.Bullets);
}

TEST_F(ControllerInputTest, JumpButtonRollsAndCancelsAReload) {
    KxCharacterController& c = standingPlayer();
    weapon().ActualBullets = 0;
    input.key("R", true);
    world.step(1);
    ASSERT_TRUE(weapon().Reloading);
    // The button is not released in this test, which is what lets the last check show that a held
    // press does not start another roll.
    touchButton("BtnJump", true);
    world.step(1);
    EXPECT_TRUE(c.Rolling);
    EXPECT_FALSE(weapon().Reloading);
    // The press is consumed: holding the button on does not roll again after the roll ends.
    world->send(c.object(), "EndRoll");
    world.step(1);
    EXPECT_FALSE(c.Rolling);
}

TEST_F(ControllerInputTest, TheBombButtonThrowsAGrenadeThatShakesTheThrowersCamera) {
    KxCharacterController& c = standingPlayer();
    const int grenades = inventory->grenadesCount;
    touchButton("BtnBomb", true);
    world.step(1);
    EXPECT_TRUE(inventory->isThrowing);
    touchButton("BtnBomb", false);
    // Pressing the button only begins the throw. The grenade is created and the count drops here,
    // so the release event is called directly instead of waiting for the animation.
    inventory->ThrowG(); // the throw animation's release event
    EXPECT_EQ(inventory->grenadesCount, grenades - 1);
    kx::KxBullet* grenade = nullptr;
    for (kx::KxBullet* bullet : world->findComponents<kx::KxBullet>()) {
        // Leaving out the first letter matches the name with either a capital or a small g.
        if (bullet->object().name().find("renade") != std::string::npos) grenade = bullet;
    }
    ASSERT_NE(grenade, nullptr);
    EXPECT_EQ(grenade->playerCamera, c.actualCameraPrefab);
}

TEST_F(ControllerInputTest, AnAimMarkerCloserThanAMetreCancelsAiming) {
    KxCharacterController& c = standingPlayer();
    touchButton("BtnFire", true);
    world.step(1);
    ASSERT_TRUE(c.Aiming);
    // Without its guide point the stick aim leaves the marker where it is put.
    world->destroyImmediate(*c.JoystickTarget);
    // The finger is still down, so aiming can end here only because the marker is 0.3 from the
    // model, under the one metre limit.
    c.AimTargetVisual->node().setPosition(model().node().position() + Vec3(0.3f, 0.0f, 0.0f));
    world.step(1);
    EXPECT_FALSE(c.Aiming);
    EXPECT_TRUE(world.log().contains("can´t Aim"));
}

// ---- missing pieces ----------------------------------------------------------------------------

TEST_F(ControllerInputTest, MissingMarkerAimPointAndControlsAreSkippedAndAShortMapKeepsTheBuiltInNames) {
    // This has to come before the spawn, so that the controller finds no controls at start-up.
    world->destroyImmediate(*controls); // no stick, no on-screen buttons
    nlohmann::json settings = {{"version", 1},
                               {"type", "KxPlayerSettings"},
                               {"singlePlayerCamera", "templates/cameras/top_down_camera.json"},
                               {"playerCtrlMap", {"Horizontal", "Vertical", "LookX"}}};
    // The asset is registered under its path first, because the player's override refers to it by
    // that path.
    ASSERT_NE(world->content().loadAssetFromJson("test/short_map_settings.json", settings,
                                                 kx::KxPlayerSettings::staticType()),
              nullptr);
    KxCharacterController& c = standingPlayer(
        R"({"type": "KxCharacterController", "PlayerSelection": null, "AimTargetVisual": null, "AimFinalPos": null,
            "playerSettings": "test/short_map_settings.json"})");
    EXPECT_FALSE(c.currentPlayerSelection);
    EXPECT_FALSE(c.BtnFire);
    const std::vector<std::string> builtIn = KxCharacterController::defaultControlMap();
    // The settings give three names, yet the list keeps its full length. Checking the size first
    // also makes index 15 valid.
    ASSERT_EQ(c.playerCtrlMap.size(), builtIn.size());
    EXPECT_EQ(c.playerCtrlMap[15], "Fire");
    EXPECT_EQ(world.log().count(LogLevel::Warning, "input map"), 1);

    input.key("W", true);
    input.key("F", true);
    world.step(30);
    EXPECT_TRUE(c.Aiming);                                 // "Fire" came from the built-in names
    EXPECT_GT(magnitude(model().node().position()), 0.3f); // and the stick axes from the settings
    EXPECT_EQ(world.log().errorCount(), 0);
}

} // namespace
