#include "engine/content/content_store.h"
#include "gameplay/weapons/kx_weapon_laser_beam.h"
#include "weapon_fixture.h"

#include <gtest/gtest.h>

using namespace engine;
using kx::KxWeapon;

namespace {

class KxWeaponContentTest : public ::testing::Test, public test::WeaponFixture {};

// Every weapon template of the game loads, sets itself up and fires (or strikes) at a wall.
TEST_F(KxWeaponContentTest, EveryWeaponTemplateFires) {
    struct Case {
        const char* path;
        KxWeapon::WT type;
        int unitsPerShot;
    } cases[] = {
        {"templates/weapons/pistol.json", KxWeapon::WT::Pistol, 1},
        {"templates/weapons/rifle.json", KxWeapon::WT::Rifle, 1},
        {"templates/weapons/fan_gun.json", KxWeapon::WT::Rifle, 6},
        {"templates/weapons/rocket_launcher.json", KxWeapon::WT::RocketLauncher, 1},
        {"templates/weapons/laser.json", KxWeapon::WT::Laser, 1},
        {"templates/weapons/machete.json", KxWeapon::WT::Melee, 0},
    };
    box("Wall", Vec3(0.0f, 1.0f, 12.0f), Vec3(30.0f, 4.0f, 1.0f));
    SceneObject& aim = world.object("Aim");
    aim.node().setPosition(Vec3(0.0f, 1.0f, 11.0f));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const TemplateRef source = w().content().loadTemplate(c.path);
        ASSERT_TRUE(source);
        SceneObject& hand = world.object("Hand");
        hand.node().setPosition(Vec3(0.0f, 1.0f, 0.0f));
        InstantiateOptions options;
        options.parent = &hand;
        SceneObject* copy = w().instantiate(source, options);
        ASSERT_NE(copy, nullptr);
        auto* weapon = copy->getComponent<KxWeapon>();
        ASSERT_NE(weapon, nullptr);
        EXPECT_EQ(weapon->Type, c.type);
        ASSERT_TRUE(weapon->ShootFXPos);
        weapon->ShootTarget = aim.ref();
        world.step();
        if (c.type == KxWeapon::WT::Melee) {
            weapon->AttackMelee(true);
            EXPECT_TRUE(weapon->meleeFinalTarget.empty());
            continue;
        }
        EXPECT_TRUE(weapon->Muzzle);
        const int before = weapon->ActualBullets;
        weapon->Shoot();
        EXPECT_EQ(before - weapon->ActualBullets, c.unitsPerShot);
        world.run(1.0f);
        if (c.type == KxWeapon::WT::Laser) {
            EXPECT_FALSE(
                weapon->actualBeams.front()->getComponent<kx::KxWeaponLaserBeam>()->isActive); // faded
        } else {
            EXPECT_EQ(inFlight(*weapon), 0); // every projectile met the wall
        }
    }
}

} // namespace
