/*
 * Leaves blood stains on surfaces near an object by emitting single particles where random rays
 * land. Two helper objects, created once below this one, fix where the rays start and roughly
 * where they aim, so both follow the object as it moves and turns. Each try picks a fresh
 * direction, casts a ray and places one particle on an accepted hit. One particle system serves
 * all stains and is moved to each in turn.
 */
#include "gameplay/weapons/kx_blood_splatter.h"

#include "engine/physics/physics_world.h"
#include "engine/scene/world.h"
#include "gameplay/actors/kx_constants.h"

namespace kx {

using namespace engine;

void KxBloodSplatter::describe(TypeBuilder<KxBloodSplatter>& t) {
    t.field("rayDir", &KxBloodSplatter::rayDir);
    t.field("rayTarget", &KxBloodSplatter::rayTarget);
    t.field("directionRandom", &KxBloodSplatter::directionRandom);
    t.field("finalOrientation", &KxBloodSplatter::finalOrientation);
    t.field("splatNumber", &KxBloodSplatter::splatNumber);
    t.field("particles", &KxBloodSplatter::particles);
}

void KxBloodSplatter::onStart() {
    setUp();
}

// Runs once, before the first frame or at the first splat if a hit comes earlier.
void KxBloodSplatter::setUp() {
    if (setUp_) return;
    setUp_ = true;
    if (ParticleSystem* system = object().getComponentInChildren<ParticleSystem>(true)) {
        particles = system;
        system->emit(1); // warms the system up
        system->clear();
    }
    const Node& self = node();
    SceneObject& origin = world().createObject("rayDir", &object());
    // With the object upright, rays start 1.5 above and 0.5 behind it. The aim point ends up 1.0
    // above and 2.5 behind, so the unscattered direction runs backward and slightly down.
    origin.node().setPositionAndRotation(self.position() + self.up() * 1.5f - self.forward() * 0.5f,
                                         self.rotation());
    rayDir = origin.ref();
    SceneObject& aim = world().createObject("rayTarget", &origin);
    aim.node().setPositionAndRotation(
        origin.node().position() - origin.node().forward() * 2.0f - self.up() * 0.5f, self.rotation());
    rayTarget = aim.ref();
}

void KxBloodSplatter::RandomRotation() {
    SceneObject* origin = rayDir.get();
    SceneObject* aim = rayTarget.get();
    if (!origin || !aim) return;
    const float d = directionRandom;
    const float x = random().range(-d, d);
    // The scatter is along world axes and never upward: with directionRandom 0.5, x and z shift by
    // up to 0.5 either way and y drops by 0 to 2.
    const float y = random().range(-4.0f * d, 0.0f);
    const float z = random().range(-d, d);
    const Vec3 point = aim->node().position() + Vec3(x, y, z);
    finalOrientation = normalizeOrZero(point - origin->node().position()) * kRayLength;
}

void KxBloodSplatter::Splat() {
    setUp();
    auto* physics = world().findSystem<PhysicsWorld>();
    SceneObject* origin = rayDir.get();
    if (!physics || !origin) return;
    for (int i = 0; i < splatNumber; ++i) {
        RandomRotation();
        const Vec3 direction = normalizeOrZero(finalOrientation);
        // A zero direction arises when the scattered point falls on the ray's start; it cannot be
        // cast, so this try is dropped.
        if (direction == kZero3) continue;
        const Ray ray{origin->node().position(), direction};
        const std::optional<RayHit> hit =
            physics->raycast(ray, kRayLength, LayerMask{kSplatLayers}, QueryTriggers::Ignore);
        if (!hit) continue;
        const SceneObject* surface = hit->object.get();
        // A character hit first uses up the try, since the ray is not continued to the wall or
        // floor behind.
        if (!surface || surface->compareTag(tag::Player) || surface->compareTag(tag::Enemy)) continue;
        leaveParticle(hit->point, hit->normal);
    }
}

// Turns the particle system to the surface and leaves one particle lying on it, lifted by a
// hair so that particles on one surface do not flicker into each other.
void KxBloodSplatter::leaveParticle(const Vec3& point, const Vec3& normal) {
    ParticleSystem* system = particles.get();
    if (!system) return;
    Node& emitter = system->node();
    emitter.setRotation(lookRotation(normal));
    const Vec3 euler = emitter.eulerAngles();
    // Forward now points along the normal, so this step lifts the particle off the surface; up
    // lies within the surface, so the random shift below slides it sideways.
    const Vec3 onSurface = point + emitter.forward() * 0.025f;
    emitter.setPosition(onSurface);
    const Vec3 worldPosition = onSurface + emitter.up() * random().range(0.01f, 0.03f);
    ParticleSystem::EmitParams params;
    params.position = system->simulationSpace == ParticleSystem::Space::World
                          ? worldPosition
                          : emitter.inverseTransformPoint(worldPosition);
    params.rotation = euler;
    system->emit(params, 1);
}

} // namespace kx
