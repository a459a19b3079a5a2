/*
 * Checks how a weapon spends rounds, takes spare clips, reloads and shows all this on its HUD. The
 * fixture's weapon() applies the given lambda before the weapon sets itself up, so results of the
 * set-up, such as the HUD texts and the clamped quick reload window, can be read as soon as it
 * returns. Shoot() lowers ActualBullets and starts a reload once the clip is empty. Reload() takes
 * the spare clip at its start and fills the clip at its end, after world.run() has passed the
 * reload time; CancelReload() and TryQuickReload() act on a reload in progress.
 */
#include "engine/audio/audio_source.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "weapon_fixture.h"

#include <gtest/gtest.h>

using namespace engine;
using kx::KxWeapon;

namespace {

class KxWeaponAmmoTest : public ::testing::Test, public test::WeaponFixture {
protected:
    // HUD widgets on their own objects, handed to the weapon as the inventory does.
    void giveHUD(KxWeapon& weapon) {
        weapon.HUDWeaponBullets = world.object("Bullets text").addComponent<Text>();
        weapon.HUDWeaponClips = world.object("Clips text").addComponent<Text>();
        weapon.HUDWeaponBulletsBar = world.object("Bar").addComponent<Image>();
        weapon.HUDQuickReloadMarker = world.object("Marker").addComponent<RectTransform>();
        weapon.HUDQuickReloadZone = world.object("Zone").addComponent<RectTransform>();
    }
};

TEST_F(KxWeaponAmmoTest, ShotsSpendOneUnitPerProjectileAndTheLastEmptiesTheClipIntoAReload) {
    KxWeapon& weapon = this->weapon([&](KxWeapon& w) {
        w.Bullets = 12;
        w.BulletsPerShoot = 6;
        w.radialAngleDirection = 30.0f;
        giveHUD(w);
    });
    // The HUD counts shots, not rounds: 12 rounds at 6 per shot show as 2, and the 6 left after
    // the first shot show as 1 with the bar at 6 / 12 = 0.5.
    EXPECT_EQ(weapon.HUDWeaponBullets->text, "2");
    EXPECT_EQ(weapon.HUDWeaponClips->text, "3");

    weapon.Shoot();
    EXPECT_EQ(weapon.ActualBullets, 6);
    EXPECT_EQ(inFlight(weapon), 6);
    EXPECT_EQ(weapon.HUDWeaponBullets->text, "1");
    EXPECT_FLOAT_EQ(weapon.HUDWeaponBulletsBar->fillAmount, 0.5f);
    EXPECT_FALSE(weapon.Reloading);

    weapon.Shoot();
    EXPECT_EQ(weapon.ActualBullets, 0);
    EXPECT_EQ(inFlight(weapon), 12);
    EXPECT_TRUE(weapon.Reloading);
    // The spare clip is already gone when the reload begins, which is why a cancelled reload loses
    // it.
    EXPECT_EQ(weapon.ActualClips, 2);
    EXPECT_EQ(weapon.HUDWeaponClips->text, "2");
}

TEST_F(KxWeaponAmmoTest, AShortClipFiresWhatIsLeftThenReloads) {
    KxWeapon& weapon = this->weapon([](KxWeapon& w) {
        w.Bullets = 12;
        w.BulletsPerShoot = 6;
    });
    // Four rounds against six per shot: the shot launches four and the count stops at 0 instead of
    // falling to -2.
    weapon.ActualBullets = 4;
    weapon.Shoot();
    EXPECT_EQ(inFlight(weapon), 4);
    EXPECT_EQ(weapon.ActualBullets, 0);
    EXPECT_TRUE(weapon.Reloading);
}

TEST_F(KxWeaponAmmoTest, ReloadEndsAfterReloadTimeWithAFullClip) {
    KxWeapon& weapon = this->weapon([](KxWeapon& w) {
        w.Bullets = 2;
        w.ReloadTime = 0.5f;
    });
    weapon.Shoot();
    weapon.Shoot();
    ASSERT_TRUE(weapon.Reloading);
    weapon.Shoot(); // a reloading weapon fires nothing
    EXPECT_EQ(inFlight(weapon), 2);
    world.run(0.4f);
    EXPECT_TRUE(weapon.Reloading);
    // 0.4 + 0.12 = 0.52 s, just past the reload time of 0.5 s.
    world.run(0.12f);
    EXPECT_FALSE(weapon.Reloading);
    EXPECT_EQ(weapon.ActualBullets, 2);
}

TEST_F(KxWeaponAmmoTest, ClipsRunOutUnlessUnlimited) {
    struct Case {
        int Clips, reloads, expectedClips;
        bool stillReloads;
    } cases[] = {{2, 3, 0, false}, {-1, 3, -4, true}, {0, 1, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Clips " << c.Clips);
        KxWeapon& weapon = this->weapon([&](KxWeapon& w) { w.Clips = c.Clips; });
        for (int i = 0; i < c.reloads; ++i) {
            weapon.Reload();
            // Ends the reload by hand without waiting for its time. It also makes the flag tell,
            // after the final Reload(), whether that very call started a reload.
            weapon.Reloading = false;
        }
        weapon.Reload();
        EXPECT_EQ(weapon.Reloading, c.stillReloads);
        EXPECT_EQ(weapon.ActualClips, c.stillReloads ? c.expectedClips - 1 : c.expectedClips);
    }
}

TEST_F(KxWeaponAmmoTest, ACancelledReloadKeepsTheClipAndLosesTheSpareOne) {
    KxWeapon& weapon = this->weapon([](KxWeapon& w) { w.Bullets = 10; });
    weapon.ActualBullets = 3;
    weapon.Reload();
    world.run(0.5f);
    weapon.CancelReload();
    // Runs past the moment when the reload would have ended, to show that the cancelled one does
    // not fill the clip later.
    world.run(1.0f);
    EXPECT_FALSE(weapon.Reloading);
    EXPECT_EQ(weapon.ActualBullets, 3);
    EXPECT_EQ(weapon.ActualClips, 2);
}

TEST_F(KxWeaponAmmoTest, LoadAmmoSetsTheSpareClipsToAShareAndFillsTheClip) {
    struct Case {
        int LoadType, clips;
    } cases[] = {{1, 3}, {2, 1}, {4, 0}, {0, 3}, {-2, 3}}; // a share below 1 is a full load
    KxWeapon& weapon = this->weapon([](KxWeapon& w) { w.Clips = 3; });
    for (const Case& c : cases) {
        weapon.ActualBullets = 1;
        // Seven is more than a full load, so the check fails if LoadAmmo() adds to the count or
        // keeps the larger one.
        weapon.ActualClips = 7;
        weapon.LoadAmmo(c.LoadType);
        EXPECT_EQ(weapon.ActualClips, c.clips) << "LoadType " << c.LoadType;
        EXPECT_EQ(weapon.ActualBullets, weapon.Bullets);
    }
}

TEST_F(KxWeaponAmmoTest, QuickReloadFinishesOnlyInsideTheWindow) {
    struct Case {
        float pressAt;
        bool finishes;
    } cases[] = {{0.3f, false}, {0.52f, true}, {0.68f, true}, {0.8f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "press at " << c.pressAt);
        KxWeapon& weapon = this->weapon([&](KxWeapon& w) { giveHUD(w); });
        weapon.SetupQuickReload();
        EXPECT_FLOAT_EQ(weapon.HUDQuickReloadZone->node().localPosition().x, 0.5f * 46.0f);
        EXPECT_NEAR(weapon.HUDQuickReloadZone->node().localScale().x, 0.2f, 1e-6f);
        weapon.ActualBullets = 0;
        weapon.Reload();
        world.run(c.pressAt);
        // The marker moves evenly along a track of 46 units: after 0.52 s it stands near 23.9. The
        // tolerance is the distance it covers in 0.021 s, because time advances in whole steps.
        EXPECT_NEAR(weapon.HUDQuickReloadMarker->node().localPosition().x, c.pressAt * 46.0f, 46.0f * 0.021f);
        weapon.TryQuickReload();
        EXPECT_EQ(weapon.Reloading, !c.finishes);
        // A press outside the window changes nothing: the reload goes on and the clip stays empty.
        EXPECT_EQ(weapon.ActualBullets, c.finishes ? weapon.Bullets : 0);
        // The cases share one world, so a reload still running after a missed press is stopped
        // here.
        weapon.CancelReload();
    }
}

TEST_F(KxWeaponAmmoTest, AQuickReloadPressAfterACancelDoesNotRefill) {
    KxWeapon& weapon = this->weapon([&](KxWeapon& w) { giveHUD(w); });
    weapon.ActualBullets = 0;
    weapon.Reload();
    world.run(0.6f);
    // At 0.6 s the window is open. Cancelling has to close it too, or the press that follows would
    // fill the clip without a reload.
    ASSERT_TRUE(weapon.quickReloadActive);
    weapon.CancelReload();
    weapon.TryQuickReload();
    EXPECT_EQ(weapon.ActualBullets, 0);
}

TEST_F(KxWeaponAmmoTest, QuickReloadWindowIsClampedIntoTheReload) {
    KxWeapon& weapon = this->weapon([](KxWeapon& w) { w.HUDQuickReloadTimes = Vec2(-0.2f, 1.4f); });
    EXPECT_FLOAT_EQ(weapon.HUDQuickReloadTimes.x, 0.0f);
    // The upper end stops at 0.99, a little short of the end of the reload.
    EXPECT_FLOAT_EQ(weapon.HUDQuickReloadTimes.y, 0.99f);
}

TEST_F(KxWeaponAmmoTest, AZeroReloadTimePutsTheMarkerAtTheEndAndFinishesAtOnce) {
    KxWeapon& weapon = this->weapon([&](KxWeapon& w) {
        w.ReloadTime = 0.0f;
        giveHUD(w);
    });
    weapon.ActualBullets = 0;
    weapon.Reload();
    world.step();
    // Progress is elapsed time over ReloadTime, which here would be a division by zero, so the
    // marker must land on the track's end at 46 and stay finite.
    const Vec3 marker = weapon.HUDQuickReloadMarker->node().localPosition();
    EXPECT_TRUE(std::isfinite(marker.x));
    EXPECT_FLOAT_EQ(marker.x, 46.0f);
    EXPECT_FALSE(weapon.Reloading);
    EXPECT_EQ(weapon.ActualBullets, weapon.Bullets);
}

TEST_F(KxWeaponAmmoTest, NoProjectilesPerShotMeansNoShotAndNoHUDFault) {
    for (int perShot : {0, -3}) {
        SCOPED_TRACE(perShot);
        KxWeapon& weapon = this->weapon([&](KxWeapon& w) {
            w.BulletsPerShoot = perShot;
            w.Bullets = 0; // an empty clip size must not divide the bar by zero either
            w.ShootSFX = {"shot"};
            w.Audio = world.object("Speaker").addComponent<AudioSource>();
            giveHUD(w);
        });
        // Rounds are put in the clip so that an empty clip cannot be the reason why nothing is
        // fired.
        weapon.ActualBullets = 5;
        weapon.Shoot();
        EXPECT_EQ(weapon.ActualBullets, 5);
        EXPECT_TRUE(weapon.GameBullets.empty());
        EXPECT_TRUE(weapon.Audio->isPlaying()); // the sound still plays
        weapon.UpdateWeaponGUI();
        EXPECT_EQ(weapon.HUDWeaponBullets->text, "0");
        EXPECT_FLOAT_EQ(weapon.HUDWeaponBulletsBar->fillAmount, 0.0f);
    }
}

TEST_F(KxWeaponAmmoTest, MeleeWeaponsShowDashesAndAFullBar) {
    KxWeapon& weapon = this->weapon([&](KxWeapon& w) {
        w.Type = KxWeapon::WT::Melee;
        giveHUD(w);
    });
    weapon.UpdateWeaponGUI();
    EXPECT_EQ(weapon.HUDWeaponBullets->text, "-");
    EXPECT_EQ(weapon.HUDWeaponClips->text, "-");
    EXPECT_FLOAT_EQ(weapon.HUDWeaponBulletsBar->fillAmount, 1.0f);
}

TEST_F(KxWeaponAmmoTest, LevelDamageRoundsHalvesToEvenAndReachesPooledProjectiles) {
    struct Case {
        int base;
        float factor;
        int expected;
    } cases[] = {{5, 0.5f, 2}, {7, 0.5f, 4}, {15, 1.5f, 22}, {13, 1.5f, 20}, {20, 2.0f, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.base << " x " << c.factor);
        KxWeapon& weapon = this->weapon([&](KxWeapon& w) {
            w.BulletDamage = c.base;
            w.Bullets = 3;
        });
        weapon.Shoot(); // a pooled projectile made at the base damage
        // The clip holds three rounds, but the pool has just the one projectile that was fired.
        ASSERT_EQ(weapon.gameBulletsComp.size(), 1u);
        weapon.UpdateWeaponLevel(c.factor);
        EXPECT_EQ(weapon.BulletDamage, c.expected);
        EXPECT_EQ(weapon.meleeDamage, c.expected);
        // Projectiles made earlier keep their own Damage field, so a level change has to be
        // written to them as well as to the weapon.
        for (const auto& bullet : weapon.gameBulletsComp)
            EXPECT_EQ(bullet->Damage, c.expected);
    }
}

} // namespace
