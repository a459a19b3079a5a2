// The older character's inventory: its health bar, deaths by the damage messages, use and pickup
// input, aiming with alwaysAim, and the faults it mends (a destroyed HUD, a usable object without
// device, a pickup gone from reach, no weapon slots).

#include "engine/audio/audio_listener.h"
#include "engine/scene/world.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/camera_hud/kx_top_down_camera.h"
#include "gameplay/pickups/kx_pickup_object.h"
#include "gameplay/world/kx_usable_device.h"
#include "legacy_fixture.h"

#include <gtest/gtest.h>

using namespace engine;
using kx::KxTopDownCharInventory;

namespace {

class LegacyInventoryTest : public test::LegacyFixture {
protected:
    void press(const char* button) {
        pad.padButton(1, button, true);
        world.step(1);
        pad.padButton(1, button, false);
        world.step(1);
    }
};

// The bar shows the health ratio within 0.1..1, and nothing below 2 health or for a character
// without health (no division by zero).
TEST(LegacyHealthBar, ScaleFollowsTheHealthRatio) {
    struct Case {
        int health, maximum;
        float scale;
    };
    for (const Case c : {Case{1, 100, 0.0f}, Case{2, 100, 0.1f}, Case{5, 100, 0.1f}, Case{50, 100, 0.5f},
                         Case{100, 100, 1.0f}, Case{150, 100, 1.0f}, Case{50, 0, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << c.health << " of " << c.maximum);
        EXPECT_FLOAT_EQ(KxTopDownCharInventory::healthBarScale(c.health, c.maximum), c.scale);
    }
}

TEST_F(LegacyInventoryTest, OneHealthLeftShowsAnEmptyBar) {
    spawnPlayer();
    world.step(2);
    inventory->SetHealth(1);
    ASSERT_TRUE(inventory->HUDHealthBar);
    EXPECT_EQ(inventory->HUDHealthBar->node().localScale().x, 0.0f);
    EXPECT_EQ(inventory->ActualHealth, 1);
    EXPECT_FALSE(inventory->isDead);
}

// A killing hit of exactly damageThreshold explodes the character and removes its object; one
// short of it leaves the body with its blood effect. Either way the death is announced upwards.
TEST_F(LegacyInventoryTest, AKillingHitAtTheThresholdExplodesTheCharacter) {
    struct Case {
        int hit;
        bool explodes;
    };
    for (const Case c : {Case{50, true}, Case{49, false}}) {
        SCOPED_TRACE(c.hit);
        spawnPlayer(Vec3(0.0f, 0.0f, c.hit));
        world.step(2);
        inventory->SetHealth(c.hit);
        const ObjectRef body = inventory->objectRef();
        world->send(inventory->object(), kx::msg::BulletPos, Vec3(3.0f, 1.0f, c.hit));
        world->send(inventory->object(), kx::msg::ApplyDamage, c.hit);
        EXPECT_TRUE(inventory->isDead);
        EXPECT_EQ(inventory->explosiveDeath, c.explodes);
        EXPECT_EQ(inventory->lastHitPos(), Vec3(3.0f, 0.0f, c.hit)) << "the hit's height is dropped";
        world.step(1);
        EXPECT_EQ(static_cast<bool>(body), !c.explodes);
        if (body) {
            EXPECT_FALSE(body->getComponent<kx::KxTopDownCharController>()) << "the controller goes at death";
            world->destroy(*body->node().parentObject());
        }
        world.step(1);
    }
}

// With a usable device and a pickup both in reach, "Use" uses the device.
TEST_F(LegacyInventoryTest, UseAtADeviceAndAPickupUsesTheDevice) {
    spawnPlayer();
    SceneObject* console = spawn("templates/props/device_console.json", Vec3(0.0f, 0.0f, 1.2f), 180.0f);
    SceneObject* pickup = spawn("templates/pickups/grenades.json", Vec3(0.5f, 0.0f, 0.0f));
    ASSERT_TRUE(console && pickup);
    world.run(0.3f);
    ASSERT_EQ(inventory->UsableObject.get(), console);
    ASSERT_EQ(inventory->pickupInReach(), pickup);
    const int grenades = inventory->grenadesCount;
    press("A");
    EXPECT_TRUE(inventory->UsingObject);
    EXPECT_FALSE(controller->m_CanMove);
    EXPECT_EQ(console->getComponent<kx::KxUsableDevice>()->User.get(), &inventory->object());
    EXPECT_EQ(inventory->grenadesCount, grenades);
    EXPECT_FALSE(pickup->getComponent<kx::KxPickupObject>()->taken());
    world.run(2.0f);
    EXPECT_FALSE(inventory->UsingObject) << "the device frees its user";
    EXPECT_TRUE(controller->m_CanMove);
}

// "Use" at a usable object without a device, or at a pickup destroyed since it came into reach,
// does nothing and never freezes the character.
TEST_F(LegacyInventoryTest, UseWithoutDeviceOrWithAGonePickupDoesNothing) {
    spawnPlayer();
    SceneObject* pickup = spawn("templates/pickups/grenades.json", Vec3(0.5f, 0.0f, 0.0f));
    world.run(0.3f);
    ASSERT_EQ(inventory->pickupInReach(), pickup);
    world->destroyImmediate(*pickup);
    press("A");
    EXPECT_FALSE(inventory->UsingObject);
    EXPECT_TRUE(controller->m_CanMove);

    SceneObject& crate = world.object("Crate");
    crate.setTag(kx::tag::Usable);
    inventory->UsableObject = crate.ref();
    press("A");
    EXPECT_FALSE(inventory->UsingObject);
    EXPECT_TRUE(controller->m_CanMove);
}

// With alwaysAim the character aims whenever it neither sprints nor uses something: a sprint
// lowers the weapon and stopping raises it again.
TEST_F(LegacyInventoryTest, AlwaysAimLowersTheWeaponWhileSprinting) {
    spawnPlayer();
    inventory->alwaysAim = true;
    world.step(3);
    EXPECT_TRUE(inventory->Aiming);
    pad.padAxis(1, "LeftY", 1.0f);
    pad.padButton(1, "X", true);
    world.run(0.3f);
    EXPECT_TRUE(controller->Sprinting);
    EXPECT_FALSE(inventory->Aiming);
    pad.padButton(1, "X", false);
    pad.padAxis(1, "LeftY", 0.0f);
    world.run(0.3f);
    EXPECT_FALSE(controller->Sprinting);
    EXPECT_TRUE(inventory->Aiming);
}

// After death the HUD is gone; a damage flash started then (a teleport effect) runs without it.
TEST_F(LegacyInventoryTest, AFlashAfterDeathNeedsNoHud) {
    spawnPlayer();
    world.step(2);
    ASSERT_TRUE(inventory->HUDDamageFullScreen);
    world->send(inventory->object(), kx::msg::ApplyDamagePassive, 1000);
    world.step(1);
    EXPECT_TRUE(inventory->isDead);
    EXPECT_FALSE(inventory->HUDDamageFullScreen) << "the HUD was destroyed";
    inventory->SpawnTeleportFX();
    world.run(0.5f);
    EXPECT_LT(inventory->damagedTimer(), 0.01f);
}

// An inventory without weapon slots takes no weapon, stays unarmed and ignores the fire input.
TEST_F(LegacyInventoryTest, NoWeaponSlotsTakeNoWeapon) {
    spawnPlayer();
    inventory->playerWeaponLimit = 0;
    world.step(2);
    EXPECT_TRUE(inventory->Weapon.empty());
    EXPECT_FALSE(inventory->Armed);
    EXPECT_EQ(inventory->PickupWeapon(1), -1);
    EXPECT_EQ(inventory->activeSlotWeapon(), nullptr);
    pad.padButton(1, "RightShoulder", true);
    world.run(0.3f);
    EXPECT_FALSE(inventory->isDead);
}

// The compass test points at the scene's rocket-launcher pickup by its name, and stays off in a
// scene without one.
TEST_F(LegacyInventoryTest, TheCompassTestPointsAtTheNamedPickupWhenThereIsOne) {
    spawnPlayer();
    world.step(2);
    SceneObject& compass = world.object("Compass");
    inventory->Compass = compass.ref();
    inventory->DeactivateCompass();
    inventory->TestAssignTarget();
    EXPECT_FALSE(inventory->CompassActive);
    EXPECT_FALSE(inventory->Compass->activeSelf());

    SceneObject& pickup = world.object(KxTopDownCharInventory::kCompassTestTarget);
    pickup.node().setPosition(Vec3(0.0f, 0.0f, 20.0f));
    inventory->TestAssignTarget();
    EXPECT_TRUE(inventory->CompassActive);
    EXPECT_EQ(inventory->CompassTarget.get(), &pickup);
    world.step(1);
    EXPECT_TRUE(inventory->Compass->activeSelf()) << "20 m away: not reached";
}

// Detaching a node keeps where it is in the world; an empty reference is ignored.
TEST_F(LegacyInventoryTest, UnparentTransformsKeepsTheWorldPose) {
    spawnPlayer(Vec3(3.0f, 0.0f, 4.0f), 90.0f);
    world.step(2);
    SceneObject& child = world.object("Held", &inventory->object());
    child.node().setLocalPosition(Vec3(0.0f, 1.0f, 2.0f));
    const Vec3 before = child.node().position();
    const Vec3 facing = child.node().forward();
    inventory->UnparentTransforms(child.ref());
    EXPECT_EQ(child.node().parentObject(), nullptr);
    EXPECT_NEAR(distance(child.node().position(), before), 0.0f, 1e-4f);
    EXPECT_LT(angle(child.node().forward(), facing), 0.01f);
    inventory->UnparentTransforms(ObjectRef());
}

// The HUD layout of each player: on a split screen the weapon panel (at (-20, -20) in the
// template, margins (10, 0), split offsets (200, 112), shrunk to 0.9) and the damage flash (at
// the centre, scale 1, grown by 1.01 against seams) go to the player's part of the screen; on a
// shared screen the panel steps sideways by the player offset. Only player 1 keeps his ears.
TEST_F(LegacyInventoryTest, EachPlayersHUDGoesToItsPartOfTheScreen) {
    struct Case {
        int players, player;
        Vec2 panel;
        Vec2 flashScale, flashAt;
    } cases[] = {
        {2, 1, {-30, -20}, {0.505f, 1.01f}, {-100, 0}},
        {2, 2, {170, -20}, {0.505f, 1.01f}, {100, 0}},
        {3, 1, {70, 92}, {0.505f, 0.505f}, {0, 56}},
        {3, 2, {-30, -20}, {0.505f, 0.505f}, {-100, -56}},
        {3, 3, {170, -20}, {0.505f, 0.505f}, {100, -56}},
        {4, 1, {-30, 92}, {0.505f, 0.505f}, {-100, 56}},
        {4, 2, {170, 92}, {0.505f, 0.505f}, {100, 56}},
        {4, 3, {-30, -20}, {0.505f, 0.505f}, {-100, -56}},
        {4, 4, {170, -20}, {0.505f, 0.505f}, {100, -56}},
        {1, 3, {80, -20}, {1.0f, 1.0f}, {0, 0}}, // shared screen, 50 units between players
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "player " << c.player << " of " << c.players);
        spawnPlayer(Vec3(x += 5.0f, 0.0f, 0.0f));
        controller->playerNmb = c.player;
        if (c.players > 1) inventory->SetSplitScreen(true, c.players);
        inventory->multiplayerHUDOffset = 50.0f;
        world.step(1);
        const Node& panel = inventory->HUDWeaponBullets->node().parentObject()->node();
        const Node& flash = inventory->HUDDamageFullScreen->node();
        EXPECT_NEAR(panel.localPosition().x, c.panel.x, 1e-3f);
        EXPECT_NEAR(panel.localPosition().y, c.panel.y, 1e-3f);
        EXPECT_FLOAT_EQ(panel.localScale().x, c.players > 1 ? 0.9f : 1.0f);
        EXPECT_NEAR(flash.localScale().x, c.flashScale.x, 1e-5f);
        EXPECT_NEAR(flash.localScale().y, c.flashScale.y, 1e-5f);
        EXPECT_NEAR(flash.localPosition().x, c.flashAt.x, 1e-3f);
        EXPECT_NEAR(flash.localPosition().y, c.flashAt.y, 1e-3f);
        const auto* ears = controller->CamScript->object().getComponentInChildren<AudioListener>(true);
        ASSERT_TRUE(ears);
        EXPECT_EQ(ears->enabled(), c.player == 1);
    }
}

} // namespace
