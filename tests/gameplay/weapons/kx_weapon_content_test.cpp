/*
 * Loads weapon templates through the content store and checks them in two ways. The first test
 * takes the game's own templates, places a copy in a hand in front of a wall and fires or strikes
 * once, following the shot until its projectiles or beam are gone. The second writes small
 * templates into a temporary content folder and checks that ammunition counts outside their range
 * stop the load with an exact error message. Type registration has to come before such a load,
 * since the JSON names its components by type.
 */
#include "engine/content/content_store.h"
#include "gameplay/gameplay_types.h"
#include "gameplay/weapons/kx_weapon_laser_beam.h"
#include "support/content_folder.h"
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
        // Ammunition taken by one Shoot(). The melee row's 0 is not compared, as that case leaves
        // the loop before the shot.
        int unitsPerShot;
    } cases[] = {
        {"templates/weapons/pistol.json", KxWeapon::WT::Pistol, 1},
        {"templates/weapons/rifle.json", KxWeapon::WT::Rifle, 1},
        {"templates/weapons/fan_gun.json", KxWeapon::WT::Rifle, 6},
        {"templates/weapons/rocket_launcher.json", KxWeapon::WT::RocketLauncher, 1},
        {"templates/weapons/laser.json", KxWeapon::WT::Laser, 1},
        {"templates/weapons/machete.json", KxWeapon::WT::Melee, 0},
    };
    // The wall's front face is at z = 12 - 0.5 = 11.5, half a metre behind the aim point, so a
    // projectile flying through the aim point runs into it.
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
        // The template cannot refer to an object of this world, so the aim point is assigned to
        // the copy, before the step that sets the weapon up.
        weapon->ShootTarget = aim.ref();
        world.step();
        if (c.type == KxWeapon::WT::Melee) {
            weapon->AttackMelee(true);
            // No character stands here, so the blow has to run through and end without a target.
            EXPECT_TRUE(weapon->meleeFinalTarget.empty());
            continue;
        }
        EXPECT_TRUE(weapon->Muzzle);
        const int before = weapon->ActualBullets;
        weapon->Shoot();
        EXPECT_EQ(before - weapon->ActualBullets, c.unitsPerShot);
        // One second is long enough for a projectile to cover the 11.5 m to the wall and for a
        // beam to fade.
        world.run(1.0f);
        if (c.type == KxWeapon::WT::Laser) {
            EXPECT_FALSE(
                weapon->actualBeams.front()->getComponent<kx::KxWeaponLaserBeam>()->isActive); // faded
        } else {
            EXPECT_EQ(inFlight(*weapon), 0); // every projectile met the wall
        }
    }
}

// Ammunition counts are checked when the template loads; -1 clips keeps its meaning, unlimited.
TEST(KxWeaponAmmoRangeTest, CountsOutsideTheirRangeAreContentErrors) {
    struct Case {
        const char* name;
        const char* ammo;  // keys added to the weapon component
        const char* error; // nullptr: the template loads
        int clips;         // Clips of the loaded template
    } cases[] = {
        {"UnlimitedClips", R"("Bullets": 0, "Clips": -1)", nullptr, -1},
        {"NegativeBullets", R"("Bullets": -5)",
         "templates/weapon.json: root.components[0].Bullets: expected at least 0, got -5", 0},
        {"ClipsBelowUnlimited", R"("Clips": -2)",
         "templates/weapon.json: root.components[0].Clips: expected at least -1, got -2", 0},
    };
    registerGameplayTypes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder and world for each case keep the error count at zero until that case's own
        // load.
        test::ContentFolder folder;
        // The ammo text is spliced into the JSON as it stands, after a comma, so it must be a list
        // of keys without a trailing comma.
        folder.write("templates/weapon.json",
                     std::string(R"({"version": 1, "root": {"name": "Gun", "components": [
            {"type": "KxWeapon", "WeaponName": "Gun", )") +
                         c.ammo + "}]}}");
        auto world = folder.makeWorld();
        const TemplateRef gun = world->content().loadTemplate("templates/weapon.json");
        if (!c.error) {
            ASSERT_TRUE(gun);
            EXPECT_EQ(world->log().errorCount(), 0);
            ASSERT_NE(gun->getComponent<KxWeapon>(), nullptr);
            EXPECT_EQ(gun->getComponent<KxWeapon>()->Clips, c.clips);
            continue;
        }
        // A count out of range is not clamped: the whole template fails to load, with one error
        // that names the file, the path to the key and the value found.
        EXPECT_FALSE(gun);
        EXPECT_EQ(world->log().errorCount(), 1);
        EXPECT_TRUE(world->log().contains(c.error));
    }
}

} // namespace
