#include "engine/render/particle_system.h"

#include "engine/render/render_system.h"
#include "engine/scene/world.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr Vec3 kGravity{0.0f, -9.81f, 0.0f};
} // namespace

void ParticleSystem::describe(TypeBuilder<ParticleSystem>& t) {
    t.field("duration", &ParticleSystem::duration, atLeast(0));
    t.field("looping", &ParticleSystem::looping);
    t.field("playOnAwake", &ParticleSystem::playOnAwake);
    t.field("startLifetime", &ParticleSystem::startLifetime, atLeast(0));
    t.field("startSpeed", &ParticleSystem::startSpeed);
    t.field("startSize", &ParticleSystem::startSize, atLeast(0));
    t.field("startColor", &ParticleSystem::startColor);
    t.field("gravityModifier", &ParticleSystem::gravityModifier);
    t.enumField("simulationSpace", &ParticleSystem::simulationSpace, {"Local", "World"});
    t.field("emissionRate", &ParticleSystem::emissionRate, atLeast(0));
    t.field("burstCount", &ParticleSystem::burstCount, atLeast(0));
    t.field("maxParticles", &ParticleSystem::maxParticles, atLeast(0));
    t.enumField("shape", &ParticleSystem::shape, {"Cone", "Sphere"});
    t.field("shapeAngle", &ParticleSystem::shapeAngle);
    t.field("shapeRadius", &ParticleSystem::shapeRadius, atLeast(0));
}

void ParticleSystem::onCreate() {
    world().system<RenderSystem>(); // the render system advances particles
}

void ParticleSystem::onEnable() {
    if (playOnAwake) play();
}

void ParticleSystem::onDisable() {
    stop(StopBehavior::StopEmittingAndClear);
}

void ParticleSystem::play() {
    if (playing_) return;
    playing_ = true;
    beginCycle();
}

void ParticleSystem::beginCycle() {
    emitting_ = true;
    cycleTime_ = 0.0f;
    emissionCarry_ = 0.0f;
    emitFromShape(burstCount);
}

void ParticleSystem::stop(StopBehavior behavior) {
    playing_ = false;
    emitting_ = false;
    if (behavior == StopBehavior::StopEmittingAndClear) clear();
}

void ParticleSystem::clear() {
    particles_.clear();
    releaseWhenFinished();
}

void ParticleSystem::emit(int count) {
    emitFromShape(count);
}

void ParticleSystem::emit(const EmitParams& params, int count) {
    const int emitted = std::min(count, room());
    for (int i = 0; i < emitted; ++i)
        spawn(params);
}

int ParticleSystem::room() const {
    return std::max(0, std::min(maxParticles, kParticleLimit) - particleCount());
}

Vec3 ParticleSystem::worldPosition(const Particle& particle) const {
    return simulationSpace == Space::World ? particle.position : node().transformPoint(particle.position);
}

// Adds `particles` to the carried fraction and takes the whole particles now due, at most the
// room below the cap: whole particles past the cap are dropped, as any emission past it is. A
// non-finite rate leaves no carry, so one bad frame does not poison the next ones.
int ParticleSystem::takeEmissionDue(float particles) {
    emissionCarry_ += particles;
    const float whole = std::floor(emissionCarry_);
    if (!std::isfinite(whole)) {
        emissionCarry_ = 0.0f;
        return whole > 0.0f ? room() : 0;
    }
    emissionCarry_ -= whole;
    if (whole <= 0.0f) return 0;
    return static_cast<int>(std::min(whole, static_cast<float>(room())));
}

void ParticleSystem::emitFromShape(int count) {
    Random& random = world().random();
    const int emitted = std::min(count, room());
    for (int i = 0; i < emitted; ++i) {
        Vec3 localPosition;
        Vec3 localDirection;
        if (shape == Shape::Sphere) {
            localDirection = random.onUnitSphere();
            localPosition = localDirection * (shapeRadius * random.value());
        } else {
            Vec2 disc = random.insideUnitCircle();
            localPosition = Vec3(disc * shapeRadius, 0.0f);
            // Particles leave the disc tilted outwards in proportion to their distance from its
            // centre, so the cone opens by `shapeAngle` at the rim.
            float tilt = std::tan(std::clamp(shapeAngle, 0.0f, 89.0f) * kDeg2Rad);
            localDirection = glm::normalize(Vec3(disc * tilt, 1.0f));
        }
        EmitParams params;
        if (simulationSpace == Space::World) {
            params.position = node().transformPoint(localPosition);
            params.velocity = node().transformDirection(localDirection) * startSpeed;
        } else {
            params.position = localPosition;
            params.velocity = localDirection * startSpeed;
        }
        spawn(params);
    }
}

void ParticleSystem::spawn(const EmitParams& params) {
    Particle particle;
    particle.position = params.position.value_or(Vec3(0.0f));
    particle.velocity = params.velocity.value_or(Vec3(0.0f));
    particle.rotation = params.rotation.value_or(Vec3(0.0f));
    particle.size = params.size.value_or(startSize);
    particle.lifetime = params.lifetime.value_or(startLifetime);
    particle.color = params.color.value_or(startColor);
    particles_.push_back(particle);
}

void ParticleSystem::simulate(float deltaTime) {
    if (deltaTime <= 0.0f) return;
    Vec3 gravity = kGravity * gravityModifier;
    if (simulationSpace == Space::Local) gravity = node().inverseTransformDirection(gravity);
    for (Particle& particle : particles_) {
        particle.age += deltaTime;
        particle.velocity += gravity * deltaTime;
        particle.position += particle.velocity * deltaTime;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    releaseWhenFinished();

    if (!playing_) return;
    if (emitting_) {
        float emitTime = std::min(deltaTime, std::max(0.0f, duration - cycleTime_));
        emitFromShape(takeEmissionDue(emissionRate * emitTime));
    }
    cycleTime_ += deltaTime;
    if (cycleTime_ < duration) return;
    if (looping) {
        float overrun = cycleTime_ - duration;
        beginCycle();
        cycleTime_ = std::min(overrun, duration);
    } else {
        emitting_ = false;
        cycleTime_ = duration;
        if (particles_.empty()) playing_ = false;
        releaseWhenFinished();
    }
}

// A finished system gives its storage back: many effects wait, spawned in advance, for an
// event that may never come (a death, a hit), and each would keep the room of its last burst.
void ParticleSystem::releaseWhenFinished() {
    if (!playing_ && particles_.empty() && particles_.capacity() > 0)
        std::vector<Particle>().swap(particles_);
}

} // namespace engine
