/*
 * Fires blood splatters and decal creators at box colliders and checks where the marks end up.
 * splatter() builds a splatter with its particle emitter, and Splat() then places the particles
 * that the tests read back from that emitter. creator() builds a decal creator from the shared
 * decalTemplate, which a test must load first, and the tests look for the decal under the object
 * it landed on. Both helpers step the world before returning, so the components are set up by the
 * time a test uses them.
 */
#include "engine/render/particle_system.h"
#include "gameplay/weapons/kx_blood_splatter.h"
#include "gameplay/weapons/kx_decal_creator.h"
#include "weapon_fixture.h"

#include <gtest/gtest.h>

using namespace engine;
using kx::KxBloodSplatter;
using kx::KxDecalCreator;

namespace {

class KxImpactEffectsTest : public ::testing::Test, public test::WeaponFixture {
protected:
    // A splatter at `position` facing +z (the hit came from +z), its particles in world space.
    KxBloodSplatter& splatter(Vec3 position, int splatNumber) {
        SceneObject& object = world.object("Splatter");
        object.node().setPosition(position);
        SceneObject& emitter = world.object("Blood particles", &object);
        auto* particles = emitter.addComponent<ParticleSystem>();
        particles->simulationSpace = ParticleSystem::Space::World;
        // Playing on awake and steady emission are both off and the lifetime is 100 s, so the
        // particles counted later come from Splat() and none has expired.
        particles->playOnAwake = false;
        particles->emissionRate = 0.0f;
        particles->startLifetime = 100.0f;
        particles->startSpeed = 0.0f;
        auto* splat = object.addComponent<KxBloodSplatter>();
        splat->splatNumber = splatNumber;
        world.step(); // set-up
        return *splat;
    }
};

TEST_F(KxImpactEffectsTest, ASplatLeavesAtMostSplatNumberParticlesOnSurfacesButNoneOnCharacters) {
    // The floor's top is at y = -0.5 + 0.5 = 0 and the wall's front at z = -2.5 + 0.5 = -2. The
    // ranges tested below start at these two faces and leave room for the particles' small lift.
    box("Floor", Vec3(0.0f, -0.5f, 0.0f), Vec3(40.0f, 1.0f, 40.0f));
    box("Wall", Vec3(0.0f, 2.0f, -2.5f), Vec3(40.0f, 4.0f, 1.0f));
    box("Bystander", Vec3(0.0f, 1.0f, -1.2f), Vec3(0.8f, 2.0f, 0.6f), "Enemy");
    int total = 0;
    for (int round = 0; round < 6; ++round) {
        KxBloodSplatter& splat = splatter(Vec3(0.0f), 5);
        splat.Splat();
        const ParticleSystem& particles = *splat.particles;
        EXPECT_LE(particles.particleCount(), 5);
        total += particles.particleCount();
        for (const Particle& p : particles.particles()) {
            const bool onFloor = p.position.y > 0.0f && p.position.y < 0.06f;
            const bool onWall = p.position.z > -2.0f && p.position.z < -1.94f;
            EXPECT_TRUE(onFloor || onWall) << p.position.x << ", " << p.position.y << ", " << p.position.z;
            // Each particle is lifted by up to 3 cm along the emitter's up, which lies flat on a floor.
            const bool underBystander =
                std::abs(p.position.x) < 0.37f && p.position.z > -1.47f && p.position.z < -0.93f;
            // The tested footprint is 3 cm smaller on each side than the bystander's box (0.4 -
            // 0.03 = 0.37), so a particle beside the box that its lift moved inwards is not
            // counted as a hit.
            EXPECT_FALSE(underBystander) << p.position.x << ", " << p.position.y << ", " << p.position.z;
        }
    }
    // A single round may leave no particles at all; just the sum over the six rounds has to be
    // above zero.
    EXPECT_GT(total, 0);
}

TEST_F(KxImpactEffectsTest, NoSplatsLeaveNoParticles) {
    box("Floor", Vec3(0.0f, -0.5f, 0.0f), Vec3(40.0f, 1.0f, 40.0f));
    for (int count : {0, -2}) {
        KxBloodSplatter& splat = splatter(Vec3(0.0f), count);
        splat.Splat();
        EXPECT_EQ(splat.particles->particleCount(), 0);
    }
}

class KxDecalCreatorTest : public KxImpactEffectsTest {
protected:
    TemplateRef decal() {
        return w().content().loadTemplateFromJson(
            "test/decal.json", {{"version", 1}, {"root", {{"name", "Decal"}, {"scale", {0.5, 2, 0.5}}}}});
    }
    KxDecalCreator& creator(Vec3 position, float randomScale) {
        SceneObject& object = world.object("Blood pool");
        // Kept inactive while the fields are filled, so that the creator starts with its template
        // and RandomScale in place.
        object.setActive(false);
        object.node().setPosition(position);
        auto* creator = object.addComponent<KxDecalCreator>();
        creator->DecalMesh = decalTemplate;
        creator->RandomScale = randomScale;
        object.setActive(true);
        world.step();
        return *creator;
    }
    TemplateRef decalTemplate;
};

TEST_F(KxDecalCreatorTest, ADecalOnAScaledFloorKeepsItsTemplateScaleWithoutRandomScale) {
    decalTemplate = decal();
    SceneObject& floor = box("Floor", Vec3(0.0f, -0.5f, 0.0f), Vec3(1.0f));
    // Under this floor a decal with a plain local scale of 0.5 would measure 0.5 x 20 = 10 in the
    // world, so the creator has to cancel its parent's scale.
    floor.node().setLocalScale(Vec3(20.0f, 1.0f, 20.0f));
    creator(Vec3(0.0f, 1.0f, 0.0f), 0.0f);
    SceneObject* placed = floor.node().findChild("Decal");
    ASSERT_NE(placed, nullptr);
    const Vec3 scale = placed->node().lossyScale();
    EXPECT_NEAR(scale.x, 0.5f, 1e-4f);
    EXPECT_NEAR(scale.y, 2.0f, 1e-4f);
    EXPECT_NEAR(placed->node().position().y, 0.05f, 1e-4f);
}

TEST_F(KxDecalCreatorTest, ADecalFollowsWhatItLandedOnAndNothingIsLeftOverAPit) {
    decalTemplate = decal();
    SceneObject& platform = box("Platform", Vec3(0.0f, -0.5f, 0.0f), Vec3(4.0f, 1.0f, 4.0f));
    creator(Vec3(0.0f, 1.0f, 0.0f), 1.0f);
    creator(Vec3(50.0f, 1.0f, 0.0f), 1.0f); // over nothing
    SceneObject* placed = platform.node().findChild("Decal");
    ASSERT_NE(placed, nullptr);
    // RandomScale 1 may add between 0 and 1 to the template's x scale of 0.5.
    const float grown = placed->node().lossyScale().x - 0.5f;
    EXPECT_GE(grown, 0.0f);
    EXPECT_LE(grown, 1.0f);
    platform.node().translate(Vec3(3.0f, 0.0f, 0.0f));
    EXPECT_NEAR(placed->node().position().x, 3.0f, 1e-4f);
    // The placed decal hangs under the platform, so a root with this name could only come from the
    // pit.
    EXPECT_EQ(rootsNamed("Decal"), 0);
}

} // namespace
