/*
 * Checks how a particle emitter starts, emits, ages, moves and caps its particles, by stepping a
 * small test world and reading the particles back. The fixture's emitter makes 50 a second, one
 * per 0.02 s step, so a step count is also an expected particle count. Many tests stop the emitter
 * first, because it is already playing when it is added, then set its fields and call emit or play
 * themselves. The bounds tests near the end build their own worlds and ask for huge or non-finite
 * amounts; there the random generator's next draw shows how many particles were worked on, not
 * just how many were kept.
 */
#include "engine/render/particle_system.h"
#include "engine/render/render_system.h"
#include "support/test_world.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>

using namespace engine;

namespace {

// Each test gets a new world with the same seed, 7, so the emitters draw the same random values on
// every run.
class ParticleSystemTest : public ::testing::Test {
protected:
    // A looping emitter of 50 particles a second that live 1 s, playing from its first frame.
    ParticleSystem& emitter(const std::string& name = "Sparks", SceneObject* parent = nullptr) {
        // Playback has begun by the time addComponent returns, so the fields below are set on a
        // running emitter. They still count for the first step, since nothing has been simulated
        // yet.
        auto* system = world.object(name, parent).addComponent<ParticleSystem>();
        system->emissionRate = 50.0f;
        system->startLifetime = 1.0f;
        system->startSpeed = 2.0f;
        return *system;
    }

    test::TestWorld world{7, false};
};

TEST_F(ParticleSystemTest, PlayEmitsAtTheRateAndStopEndsEmission) {
    ParticleSystem& system = emitter();
    EXPECT_TRUE(system.isPlaying()); // playOnAwake
    world.step(10);                  // 0.2 s at 50 per second
    EXPECT_EQ(system.particleCount(), 10);

    // The default stop ends emission but leaves live particles to age. Ten steps later the oldest
    // is about 0.4 s old, well inside its 1 s lifetime, so all 10 remain; a further 1 s outlasts
    // even the youngest.
    system.stop();
    EXPECT_FALSE(system.isPlaying());
    world.step(10);
    EXPECT_EQ(system.particleCount(), 10); // the emitted ones live on
    world.run(1.0f);
    EXPECT_EQ(system.particleCount(), 0);

    system.play();
    world.step(5);
    // This behaviour drops the live particles inside the call, with no step needed.
    system.stop(ParticleSystem::StopBehavior::StopEmittingAndClear);
    EXPECT_EQ(system.particleCount(), 0);
}

TEST_F(ParticleSystemTest, EmitAndClearWorkWithoutPlaying) {
    ParticleSystem& system = emitter();
    system.stop();
    system.emit(7);
    EXPECT_EQ(system.particleCount(), 7);
    EXPECT_FALSE(system.isPlaying());
    // A running emitter would add 3 particles in these steps. The count staying at 7 shows that
    // emit does not restart playback and that the rate is idle while stopped.
    world.step(3);
    EXPECT_EQ(system.particleCount(), 7);
    system.clear();
    EXPECT_EQ(system.particleCount(), 0);

    // A direct emit obeys the cap too: of the 10 asked for, 4 fit and the rest are dropped.
    system.maxParticles = 4;
    system.emit(10);
    EXPECT_EQ(system.particleCount(), 4);
}

TEST_F(ParticleSystemTest, ParticlesExpireAtTheirLifetime) {
    ParticleSystem& system = emitter();
    system.stop();
    // A plain emit takes its lifetime from this field, while the two particles emitted with
    // parameters carry their own 2 s. One system thus holds both lifetimes at once.
    system.startLifetime = 0.5f;
    system.emit(3);
    ParticleSystem::EmitParams longLived;
    longLived.lifetime = 2.0f;
    system.emit(longLived, 2);

    // 0.48 s is just short of the 0.5 s lifetime, so all 5 live. The next 0.04 s brings the age to
    // 0.52 s and removes the first 3; the last run reaches 2.02 s, past the other two.
    world.run(0.48f);
    EXPECT_EQ(system.particleCount(), 5);
    world.run(0.04f);
    EXPECT_EQ(system.particleCount(), 2);
    for (const Particle& p : system.particles())
        EXPECT_NEAR(p.age, 0.52f, 1e-4f);
    world.run(1.5f);
    EXPECT_EQ(system.particleCount(), 0);
}

TEST_F(ParticleSystemTest, PlayOnAwakeStartsOnEachActivation) {
    SceneObject& effect = world.object("DeathFX");
    // The object must be inactive before the component is added, otherwise playback would start
    // inside addComponent.
    effect.setActive(false);
    auto* system = effect.addComponent<ParticleSystem>();
    system->emissionRate = 50.0f;
    world.step(5);
    EXPECT_FALSE(system->isPlaying());
    EXPECT_EQ(system->particleCount(), 0);

    // Playback starts within setActive itself, before any step, so the five steps that follow
    // yield exactly 5 particles.
    effect.setActive(true);
    EXPECT_TRUE(system->isPlaying());
    world.step(5);
    EXPECT_EQ(system->particleCount(), 5);

    effect.setActive(false); // deactivating stops and clears
    EXPECT_FALSE(system->isPlaying());
    EXPECT_EQ(system->particleCount(), 0);
    effect.setActive(true);
    EXPECT_TRUE(system->isPlaying());

    // Adding the component starts it before playOnAwake can be cleared. Disabling ends that first
    // playback, and enabling again must then leave it stopped because the flag is now false.
    auto* manual = world.object("Manual").addComponent<ParticleSystem>();
    manual->playOnAwake = false;
    manual->setEnabled(false);
    manual->setEnabled(true);
    EXPECT_FALSE(manual->isPlaying());
}

TEST_F(ParticleSystemTest, OneShotBurstEndsPlayingWhenItsLastParticleDies) {
    ParticleSystem& flash = emitter("MuzzleFlash");
    flash.stop();
    // The times are chosen to overlap: emission lasts 0.1 s, the burst's particles 0.3 s. At 0.2 s
    // the system no longer emits but still counts as playing, and at 0.4 s its last particle is
    // gone and playing ends.
    flash.looping = false;
    flash.duration = 0.1f;
    flash.emissionRate = 0.0f;
    flash.burstCount = 6;
    flash.startLifetime = 0.3f;
    // The burst is released inside play, so the 6 particles exist before the first step.
    flash.play();
    EXPECT_EQ(flash.particleCount(), 6);
    world.run(0.2f);
    EXPECT_TRUE(flash.isPlaying());
    EXPECT_FALSE(flash.isEmitting());
    world.run(0.2f);
    EXPECT_EQ(flash.particleCount(), 0);
    EXPECT_FALSE(flash.isPlaying());
    EXPECT_EQ(flash.particles().capacity(), 0u); // a finished effect keeps no storage

    flash.play(); // plays again from the start
    EXPECT_EQ(flash.particleCount(), 6);
    flash.stop(ParticleSystem::StopBehavior::StopEmittingAndClear);
    EXPECT_EQ(flash.particles().capacity(), 0u);
}

TEST_F(ParticleSystemTest, LoopingSystemBurstsOncePerCycle) {
    ParticleSystem& system = emitter();
    system.stop();
    system.duration = 0.5f;
    system.emissionRate = 0.0f;
    system.burstCount = 3;
    // No particle expires during the run, so the count is the sum of all bursts: 3 cycles of 3
    // make 9. Ending at 1.1 s stays clear of the cycle starts at 1.0 and 1.5, where rounding could
    // decide the result.
    system.startLifetime = 10.0f;
    system.play();
    world.run(1.1f); // cycles start at 0, 0.5 and 1.0
    EXPECT_EQ(system.particleCount(), 9);
}

TEST_F(ParticleSystemTest, SimulationSpaceDecidesWhetherParticlesFollowTheEmitter) {
    for (auto space : {ParticleSystem::Space::Local, ParticleSystem::Space::World}) {
        ParticleSystem& system = emitter(space == ParticleSystem::Space::Local ? "Local" : "World");
        system.stop();
        system.simulationSpace = space;
        // Fixing position and velocity keeps the emitter's shape and start speed out of the
        // result, so only the node's move can shift the particle.
        ParticleSystem::EmitParams still;
        still.position = Vec3(0.0f);
        still.velocity = Vec3(0.0f);
        system.emit(still);
        // The node moves after the emission and no step follows. A local particle is stored
        // relative to the node and reads as (5, 0, 0), while a world one stays at the origin.
        system.node().setPosition({5, 0, 0});
        Vec3 expected = space == ParticleSystem::Space::Local ? Vec3(5, 0, 0) : Vec3(0, 0, 0);
        Vec3 actual = system.worldPosition(system.particles().front());
        EXPECT_NEAR(glm::length(actual - expected), 0.0f, 1e-5f);
    }
}

TEST_F(ParticleSystemTest, GravityModifierPullsParticlesDown) {
    ParticleSystem& system = emitter();
    system.stop();
    system.simulationSpace = ParticleSystem::Space::World;
    system.gravityModifier = 1.0f;
    system.node().setEulerAngles({0, 0, 180}); // upside down: gravity stays world-down
    ParticleSystem::EmitParams still;
    still.velocity = Vec3(0.0f);
    system.emit(still);
    world.run(0.5f);
    const Particle& p = system.particles().front();
    // Speed after 0.5 s is 9.81 * 0.5 = 4.905 downwards. The fall is 1.226 exactly; first-order
    // steps of 0.02 s miss it by about 9.81 * 0.02 * 0.5 / 2 = 0.049, which the tolerance of 0.06
    // admits.
    EXPECT_NEAR(p.velocity.y, -9.81f * 0.5f, 1e-3f);
    // Stepped integration lands within a few centimetres of the exact fall of g t^2 / 2.
    EXPECT_NEAR(p.position.y, -0.5f * 9.81f * 0.25f, 0.06f);
    EXPECT_NEAR(p.position.x, 0.0f, 1e-5f);
}

TEST_F(ParticleSystemTest, ConeEmitsForwardAndTheSameSeedGivesTheSameParticles) {
    // Every call builds its own world, so the generator starts afresh from the given seed. The
    // lambda's deduced return type is a plain vector, so the particles are copied out before that
    // world is destroyed.
    auto run = [](uint32_t seed) {
        test::TestWorld w{seed, false};
        auto* system = w.object("Cone").addComponent<ParticleSystem>();
        system->stop();
        system->shapeAngle = 20.0f;
        system->shapeRadius = 0.5f;
        system->node().setEulerAngles({0, 90, 0}); // forward is +x
        system->simulationSpace = ParticleSystem::Space::World;
        system->emit(20);
        return system->particles();
    };
    std::vector<Particle> first = run(3);
    std::vector<Particle> again = run(3);
    std::vector<Particle> other = run(4);
    ASSERT_EQ(first.size(), 20u);
    bool anyDifferent = false;
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].position, again[i].position);
        EXPECT_EQ(first[i].velocity, again[i].velocity);
        // One differing velocity among the 20 is enough to show that the seed matters; positions
        // are not compared for this.
        anyDifferent = anyDifferent || first[i].velocity != other[i].velocity;
        Vec3 direction = glm::normalize(first[i].velocity);
        // For a unit vector, x is the cosine of its angle to +x, so staying within 20 degrees
        // means x is at least about 0.94.
        EXPECT_GE(direction.x, std::cos(20.0f * kDeg2Rad) - 1e-4f); // inside the cone around +x
        EXPECT_NEAR(first[i].position.x, 0.0f, 1e-5f);              // on the disc across +x
        EXPECT_LE(glm::length(first[i].position), 0.5f + 1e-5f);
    }
    EXPECT_TRUE(anyDifferent);
}

} // namespace

namespace {

// What one frame of playing leaves behind: the live particles and the generator's next draw,
// which tells how many particles the emitter drew a shape point for.
struct EmissionOutcome {
    int particles = 0;
    float nextDraw = 0.0f;
};

// The seed is the same for each call, so two configurations that draw equally often end on the
// same next value. The settings made here come before configure, which may replace them; the 10 s
// lifetime keeps expiry out of the count.
EmissionOutcome playOneFrame(const std::function<void(ParticleSystem&)>& configure) {
    test::TestWorld world{11, false};
    auto* system = world.object("Emitter").addComponent<ParticleSystem>();
    // Stopping first makes the later play start a new cycle under the configured fields, burst
    // included.
    system->stop();
    system->emissionRate = 0.0f;
    system->startLifetime = 10.0f;
    configure(*system);
    system->play();
    world.step();
    return {system->particleCount(), world->random().value()};
}

// Huge or broken counts cost no more than a full system: the emitter stops at the cap and does
// not draw for the particles it drops (drawing for each of a billion is the hang to avoid).
TEST(ParticleSystemBoundsTest, EmissionStopsAtTheCapWhateverTheCountAsks) {
    struct Case {
        const char* name;
        std::function<void(ParticleSystem&)> configure;
        // Also serves as the burst and the cap of the reference run that each case is compared
        // with.
        int expected;
    } cases[] = {
        {"burst of a billion",
         [](ParticleSystem& s) {
             s.burstCount = 1000000000;
             s.maxParticles = 30;
         },
         30},
        {"rate past the int range",
         [](ParticleSystem& s) {
             // This is 2^31, one above the largest 32-bit int. Over a 0.02 s frame it still asks
             // for about 43 million particles.
             s.emissionRate = 2147483648.0f;
             s.maxParticles = 30;
         },
         30},
        {"rate past the float range",
         [](ParticleSystem& s) {
             // Infinity times the frame time is still infinite, and C++ leaves converting such a
             // float to int undefined, so the amount has to be limited while it is still a float.
             s.emissionRate = std::numeric_limits<float>::infinity();
             s.maxParticles = 30;
         },
         30},
        {"rate not a number",
         [](ParticleSystem& s) { s.emissionRate = std::numeric_limits<float>::quiet_NaN(); }, 0},
        {"burst and rate together",
         [](ParticleSystem& s) {
             // The burst takes 25 of the 30 places, so the rate may fill only the 5 that are left.
             s.burstCount = 25, s.emissionRate = 1e30f;
             s.maxParticles = 30;
         },
         30},
        {"negative cap",
         [](ParticleSystem& s) {
             // A cap below zero behaves as zero: even the burst leaves nothing.
             s.burstCount = 10;
             s.maxParticles = -5;
         },
         0},
        {"cap past the system limit",
         [](ParticleSystem& s) {
             // The component's own cap cannot raise the count above kParticleLimit.
             s.burstCount = 2000000000;
             s.maxParticles = 2000000000;
         },
         ParticleSystem::kParticleLimit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EmissionOutcome huge = playOneFrame(c.configure);
        // The reference run asks for exactly the number that should survive. Equal next draws then
        // mean the huge request drew for no more particles than it kept.
        const EmissionOutcome exact = playOneFrame([&](ParticleSystem& s) {
            s.burstCount = c.expected;
            s.maxParticles = c.expected;
        });
        EXPECT_EQ(huge.particles, c.expected);
        EXPECT_EQ(huge.nextDraw, exact.nextDraw);
    }
}

TEST(ParticleSystemBoundsTest, EmitCallsAndLaterFramesKeepToTheCap) {
    test::TestWorld world{11, false};
    auto* system = world.object("Emitter").addComponent<ParticleSystem>();
    system->stop();
    system->maxParticles = 12;
    // Both forms of emit are held to the cap; clearing in between makes room, so the second call
    // has to fill the 12 places itself.
    system->emit(ParticleSystem::EmitParams{}, 1000000000);
    EXPECT_EQ(system->particleCount(), 12);
    system->clear();
    system->emit(1000000000);
    EXPECT_EQ(system->particleCount(), 12);

    // A rate that overflowed once leaves no poisoned carry: once room frees up, emission resumes.
    system->clear();
    // Longer than one 0.02 s frame and shorter than two, so at 100 a second the count settles at
    // two frames' worth of 2 particles, the 4 expected at the end.
    system->startLifetime = 0.03f;
    system->emissionRate = std::numeric_limits<float>::infinity();
    system->play();
    world.step();
    EXPECT_EQ(system->particleCount(), 12);
    system->emissionRate = 100.0f;
    world.step(3); // the first particles expire; 2 per frame follow
    EXPECT_EQ(system->particleCount(), 4);
}

} // namespace
