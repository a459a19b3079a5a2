#include "engine/scene/world.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/characters/kx_character_controller.h"
#include "gameplay/characters/kx_character_inventory.h"
#include "gameplay/characters/kx_character_ragdoll.h"
#include "gameplay/weapons/kx_weapon.h"
#include "support/played_scene.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace engine;
using kx::KxCharacter;
using kx::KxWeapon;

// The Arena fight played from content/input/arena.json through the input system, as a person at
// the keyboard plays it: W runs, Space rolls, F fires at the nearest target the player turns to,
// R reloads, Tab changes weapon, G throws a grenade, S walks back and V strikes with the machete.
// The checkpoints follow that file's times (60 frames a second).
class ArenaFightTest : public test::PlayedScene {
protected:
    void SetUp() override { play("Arena", "arena.json"); }

    KxWeapon& activeWeapon() {
        KxWeapon* weapon = player->characterInventory->activeSlotWeapon();
        EXPECT_NE(weapon, nullptr);
        return *weapon;
    }
    // Dead, or already gone with its body (soldiers and robots blown apart are destroyed).
    static bool down(const Ref<KxCharacter>& target) { return !target || target->isDead; }
};

TEST_F(ArenaFightTest, ThePlayerRunsRollsAndFiresEveryWeaponAtItsTarget) {
    const Ref<KxCharacter> pistolTarget = character("Target Pistol");
    const Ref<KxCharacter> rifleTarget = character("Target Rifle");
    const Ref<KxCharacter> fanTarget = character("Target FanGun");
    const Ref<KxCharacter> groupA = character("Target Rocket A");
    const Ref<KxCharacter> groupB = character("Target Rocket B");
    const Ref<KxCharacter> robot = character("Robot");
    ASSERT_TRUE(pistolTarget && rifleTarget && fanTarget && groupA && groupB && robot);

    // W runs forward; Space rolls on while W is held.
    const Vec3 start = playerPosition();
    bool rolled = false;
    runUntil(3.2, [&] { rolled = rolled || player->characterController->Rolling; });
    EXPECT_TRUE(rolled);
    EXPECT_FALSE(player->characterController->Rolling);
    EXPECT_GT(playerPosition().z - start.z, 6.0f);
    EXPECT_TRUE(player->characterController->isGrounded());

    KxWeapon& pistol = activeWeapon();
    ASSERT_EQ(pistol.WeaponName, "Pistol");
    runUntil(6.7);
    EXPECT_TRUE(down(pistolTarget));
    EXPECT_LT(pistol.ActualBullets, pistol.Bullets);
    const int clips = pistol.ActualClips;
    runUntil(8.4); // R at 6.8
    EXPECT_EQ(pistol.ActualBullets, pistol.Bullets);
    EXPECT_EQ(pistol.ActualClips, clips - 1);

    runUntil(8.7); // Tab at 8.5
    ASSERT_EQ(activeWeapon().WeaponName, "Rifle");
    EXPECT_FALSE(pistol.object().activeSelf());
    runUntil(10.5);
    EXPECT_TRUE(down(rifleTarget));

    runUntil(11.0);
    KxWeapon& fanGun = activeWeapon();
    ASSERT_EQ(fanGun.WeaponName, "FanGun");
    int fewestLeft = fanGun.ActualBullets;
    runUntil(16.3, [&] { fewestLeft = std::min(fewestLeft, fanGun.ActualBullets); });
    EXPECT_EQ(fewestLeft % fanGun.BulletsPerShoot, 0); // a shot spends one unit per pellet
    EXPECT_TRUE(down(fanTarget)) << "fan target health " << (fanTarget ? fanTarget->ActualHealth : -1);

    runUntil(16.7);
    KxWeapon& launcher = activeWeapon();
    ASSERT_EQ(launcher.WeaponName, "RocketLauncher");
    runUntil(17.9);
    EXPECT_LT(launcher.ActualClips, launcher.Clips);
    // One rocket's blast reaches both soldiers of the group.
    EXPECT_TRUE(down(groupA) || groupA->ActualHealth < groupA->Health);
    ASSERT_TRUE(groupB);
    EXPECT_LT(groupB->ActualHealth, groupB->Health);

    const int grenades = player->characterInventory->grenadesCount;
    bool grenadeFlew = false;
    runUntil(19.9, [&] { grenadeFlew = grenadeFlew || world().find("Grenade") != nullptr; });
    EXPECT_EQ(player->characterInventory->grenadesCount, grenades - 1);
    EXPECT_TRUE(grenadeFlew);

    runUntil(20.2);
    KxWeapon& laser = activeWeapon();
    ASSERT_EQ(laser.WeaponName, "Laser");
    bool beamShown = false;
    runUntil(25.6, [&] {
        const SceneObject* beams = laser.beamsParent();
        if (!beams) return;
        for (const ObjectRef& beam : beams->node().children())
            beamShown = beamShown || (beam && beam->activeSelf());
    });
    EXPECT_TRUE(beamShown);
    EXPECT_EQ(world().find("Grenade"), nullptr); // it went off
    EXPECT_TRUE(down(groupA));
    EXPECT_TRUE(down(groupB));
    EXPECT_TRUE(down(robot));
    EXPECT_FALSE(player->isDead);
}

TEST_F(ArenaFightTest, TheMacheteBringsDownTheArmedSoldierAndTheRunEndsClean) {
    const Ref<KxCharacter> soldier = character("AI Soldier");
    ASSERT_TRUE(soldier);
    runUntil(0.1);
    ASSERT_NE(soldier->characterInventory->activeSlotWeapon(), nullptr);

    runUntil(32.9); // S from 26 s walks back to it
    const Vec3 toSoldier = soldier->model()->node().position() - playerPosition();
    EXPECT_LT(length(Vec3(toSoldier.x, 0.0f, toSoldier.z)), 2.0f);
    EXPECT_EQ(soldier->ActualHealth, soldier->Health);

    runUntil(34.0); // V at 33 s
    EXPECT_LT(soldier->ActualHealth, soldier->Health);
    EXPECT_FALSE(soldier->isDead);
    runUntil(38.5);
    ASSERT_TRUE(soldier);
    EXPECT_TRUE(soldier->isDead);
    const auto* ragdoll = soldier->model()->getComponent<kx::KxCharacterRagdoll>();
    ASSERT_NE(ragdoll, nullptr);
    EXPECT_TRUE(ragdoll->ragdollActive());
    EXPECT_FALSE(player->isDead);
    EXPECT_EQ(world().log().errorCount(), 0);
}

} // namespace
