#include "engine/scene/world.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/characters/kx_character_controller.h"
#include "gameplay/vehicles/kx_vehicle.h"
#include "gameplay/vehicles/kx_vehicle_controller.h"
#include "gameplay/weapons/kx_weapon.h"
#include "support/played_scene.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using namespace engine;

// VehicleYard played through the input path (60 frames a second): E boards the hover tank at
// 0.5 s, pad 1's right stick aims the turret north, W drives north over two slabs and a ramp
// onto a plateau and down again toward two soldiers, F fires the turret from 10 s on. In
// vehicle_yard.json the player gets out at 11.7 s and, on foot, holds fire until the far soldier
// is down; in vehicle_yard_breakdown.json the player
// stays in until the soldiers' fire breaks the tank apart.
class VehicleYardPlayTest : public test::PlayedScene {
protected:
    void start(const char* timeline) {
        play("VehicleYard", timeline);
        spot = world().find("Hover Tank")->getComponent<kx::KxVehicleController>();
        ASSERT_TRUE(spot && spot->actualVehicle);
        tank = spot->actualVehicle;
        nearGuard = character("Soldier Near");
        ASSERT_TRUE(nearGuard);
    }

    // Runs to `seconds`, noting the highest hover height on the way.
    void driveUntil(double seconds) {
        runUntil(seconds, [&] {
            if (tank) highest = std::max(highest, tank->node().position().y);
        });
    }

    Ref<kx::KxVehicleController> spot;
    Ref<kx::KxVehicle> tank;
    Ref<kx::KxCharacter> nearGuard;
    float highest = 0.0f;
};

TEST_F(VehicleYardPlayTest, ThePlayerDrivesOverTheRampFightsFromTheTankAndGetsOut) {
    start("vehicle_yard.json");
    runUntil(1.0);
    ASSERT_TRUE(player->characterController->insideVehicle);
    EXPECT_EQ(tank->driver.get(), player->model());
    const float startZ = tank->node().position().z;

    driveUntil(9.0);
    EXPECT_GT(tank->node().position().z - startZ, 35.0f);
    EXPECT_GT(highest, 1.2f) << "the tank rode up onto the plateau";
    EXPECT_NEAR(tank->node().position().y, 0.5f, 0.05f) << "and down again to its hover height";
    EXPECT_LT(tank->ActualHealth, tank->Health) << "the soldiers shoot the driven tank";

    runUntil(11.5);
    EXPECT_TRUE(!nearGuard || nearGuard->isDead) << "the turret brought the near soldier down";
    EXPECT_GT(tank->actualWeapon->GameBullets.size(), 0u);

    runUntil(12.0);
    EXPECT_FALSE(player->characterController->insideVehicle);
    EXPECT_FALSE(player->isDead);
    EXPECT_FALSE(tank->driver);
    EXPECT_FALSE(tank->isDead);

    // On foot he holds fire: he turns to the far soldier and brings him down.
    const Ref<kx::KxCharacter> farGuard = character("Soldier Far");
    ASSERT_TRUE(farGuard);
    bool farGuardDied = false;
    runUntil(25.0, [&] { farGuardDied = farGuardDied || !farGuard || farGuard->isDead; });
    EXPECT_TRUE(farGuardDied);
    EXPECT_FALSE(player->isDead);
}

TEST_F(VehicleYardPlayTest, SoldiersShootTheDrivenTankUntilItBreaksApartAndTheDriverDiesOnce) {
    start("vehicle_yard_breakdown.json");
    runUntil(16.0);
    EXPECT_TRUE(tank->isDead);
    EXPECT_FALSE(tank->object().activeSelf());
    ASSERT_TRUE(tank->actualDeathVFX);
    EXPECT_TRUE(tank->actualDeathVFX->activeSelf()) << "the wreck replaces the tank";
    EXPECT_FALSE(spot->enabled());
    EXPECT_EQ(tracedArguments("PlayerDied").size(), 1u);
}

} // namespace
