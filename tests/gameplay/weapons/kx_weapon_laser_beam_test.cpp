/*
 * Tests the fading beam of laser weapons, first alone and then as drawn by a weapon. Activate()
 * turns the line on for a given time, during which world.run() lets its colours follow a curve
 * until the line is disabled and isActive cleared. SetPositions() sets the two ends and the
 * material's tiling. A laser weapon makes its beams and hit effects at set-up and reuses them in
 * Shoot().
 */
#include "engine/render/line_renderer.h"
#include "gameplay/weapons/kx_weapon_laser_beam.h"
#include "weapon_fixture.h"

#include <gtest/gtest.h>

using namespace engine;
using kx::KxWeaponLaserBeam;

namespace {

class KxWeaponLaserBeamTest : public ::testing::Test, public test::WeaponFixture {
protected:
    KxWeaponLaserBeam& beam() {
        SceneObject* copy = w().instantiate(beamTemplate());
        return *copy->getComponent<KxWeaponLaserBeam>();
    }
};

TEST_F(KxWeaponLaserBeamTest, FadesAlongItsCurveOverItsDisplayTime) {
    KxWeaponLaserBeam& laser = beam();
    laser.Activate(1.0f);
    LineRenderer& line = *laser.actualLine;
    EXPECT_TRUE(line.enabled());
    world.run(0.5f);
    // Halfway through the 1 s both ends of the line have faded to 0.5, in colour as well as in
    // alpha; the tolerance leaves room for time advancing in steps.
    for (const Color& end : {line.startColor, line.endColor}) {
        EXPECT_NEAR(end.r, 0.5f, 0.021f);
        EXPECT_NEAR(end.a, 0.5f, 0.021f);
    }
    world.run(0.55f);
    EXPECT_FALSE(line.enabled());
    EXPECT_FALSE(laser.isActive);
}

TEST_F(KxWeaponLaserBeamTest, EachActivationShowsForItsOwnTime) {
    KxWeaponLaserBeam& laser = beam();
    laser.Activate(1.0f);
    world.run(1.1f);
    laser.Activate(0.25f);
    EXPECT_FLOAT_EQ(laser.actualTimeToLive, 0.25f);
    // 0.3 s is past the new 0.25 s but far from the earlier 1 s, so a display time left over from
    // the first activation would keep the line on.
    world.run(0.3f);
    EXPECT_FALSE(laser.actualLine->enabled());
}

TEST_F(KxWeaponLaserBeamTest, AZeroDisplayTimeEndsAtOnceWithoutBadColours) {
    KxWeaponLaserBeam& laser = beam();
    laser.Activate(0.0f);
    world.step(2);
    EXPECT_FALSE(laser.isActive);
    // Elapsed time over a display time of zero would give an infinite or undefined curve position,
    // which would then spread into the colours.
    EXPECT_TRUE(std::isfinite(laser.curveTime));
    EXPECT_TRUE(std::isfinite(laser.actualLine->startColor.r));
}

TEST_F(KxWeaponLaserBeamTest, SetPositionsTilesTheMaterialByLength) {
    KxWeaponLaserBeam& laser = beam();
    laser.Activate(1.0f);
    laser.SetPositions(Vec3(0.0f), Vec3(0.0f, 0.0f, 12.0f));
    // The tiling equals the distance between the two ends, here 12.
    EXPECT_FLOAT_EQ(laser.actualLine->material().getFloat("_Tile"), 12.0f);
    EXPECT_EQ(laser.actualLine->positions, (std::vector<Vec3>{Vec3(0.0f), Vec3(0.0f, 0.0f, 12.0f)}));
}

TEST_F(KxWeaponLaserBeamTest, ALaserWeaponDrawsItsBeamToWhatItHits) {
    // The wall's front face is at z = 8.5 - 0.5 = 8, where the beam and its hit effect have to
    // end.
    box("Wall", Vec3(0.0f, 1.0f, 8.5f), Vec3(4.0f, 4.0f, 1.0f));
    kx::KxWeapon& laser = this->weapon([&](kx::KxWeapon& w) {
        w.Type = kx::KxWeapon::WT::Laser;
        w.BulletsPerShoot = 2;
        w.laserBeamPrefab = beamTemplate();
        w.laserHitVFX = marker("Spark");
        w.laserWidthFactor = 2.0f;
    });
    // One beam and one hit effect per projectile of a shot exist before the first shot.
    ASSERT_EQ(laser.actualBeams.size(), 2u);
    ASSERT_EQ(laser.actualLaserHits.size(), 2u);
    EXPECT_EQ(laser.actualBeams[1]->name(), "Rifle_Beam_1");
    EXPECT_EQ(laser.actualLaserHits[1]->name(), "Rifle_Beam_Hit_1");
    laser.Shoot();
    EXPECT_EQ(laser.ActualBullets, laser.Bullets - 2);
    for (int i = 0; i < 2; ++i) {
        auto* beam = laser.actualBeams[i]->getComponent<KxWeaponLaserBeam>();
        EXPECT_TRUE(beam->isActive);
        EXPECT_FLOAT_EQ(beam->actualLine->startWidth, 1.0f); // 0.5 x 2
        EXPECT_NEAR(beam->actualLine->positions[1].z, 8.0f, 1e-3f);
        EXPECT_TRUE(laser.actualLaserHits[i]->activeSelf());
        EXPECT_NEAR(laser.actualLaserHits[i]->node().position().z, 8.0f, 1e-3f);
    }
}

} // namespace
