/*
 * Makes copies of effect templates for a component's owner and turns a prepared copy into a
 * visible death. Copies are either parked inactive under one shared scene object or attached to
 * the owner or a given parent. The two death functions place such a copy by the owner's current
 * pose, activate it, and then push it or play its particles. Nothing is remembered between calls,
 * so the caller keeps the returned reference or pointer.
 */
#include "gameplay/legacy/kx_legacy_effects.h"

#include "engine/render/particle_system.h"
#include "engine/scene/world.h"
#include "gameplay/actors/kx_constants.h"

namespace kx::legacy {

using namespace engine;

namespace {
constexpr const char* kVFXParentName = "VFXBloodParent";
// The explosive-death push comes from this far above the hit, metres.
const Vec3 kExplosionLift{0.0f, 1.5f, 0.0f};
} // namespace

ObjectRef spawnUnderBloodParent(Component& owner, const TemplateRef& effect) {
    if (!effect) return {};
    World& world = owner.world();
    InstantiateOptions options;
    options.position = owner.node().position();
    options.rotation = owner.node().rotation();
    SceneObject* instance = world.instantiate(effect, options);
    if (!instance) return {};
    // Stays hidden until explode() or showDeathEffect() activates it.
    instance->setActive(false);
    SceneObject* parent = world.find(kVFXParentName);
    if (!parent) parent = &world.createObject(kVFXParentName);
    instance->node().setParent(parent);
    return instance->ref();
}

SceneObject* spawnOnOwner(Component& owner, const TemplateRef& effect, SceneObject* parent) {
    if (!effect) return nullptr;
    InstantiateOptions options;
    options.parent = parent ? parent : &owner.object();
    options.position = owner.node().position();
    options.rotation = owner.node().rotation();
    options.keepWorldPose = true;
    return owner.world().instantiate(effect, options);
}

void explode(Component& owner, SceneObject& effect, const Vec3& lastHitPos) {
    effect.node().setPositionAndRotation(owner.node().position(), owner.node().rotation());
    effect.setActive(true);
    owner.world().send(effect, msg::SetExplosiveForce, lastHitPos + kExplosionLift, false, &owner);
}

void showDeathEffect(Component& owner, SceneObject& effect, const Vec3& lastHitPos, float height) {
    const Vec3 at = owner.node().position();
    // The turn is taken from ground level and the height applied afterwards, so the height does
    // not tilt the effect.
    effect.node().setPosition(Vec3(at.x, 0.0f, at.z));
    effect.node().lookAt(lastHitPos);
    effect.node().setPosition(Vec3(at.x, height, at.z));
    effect.setActive(true);
    for (ParticleSystem* particles : effect.getComponentsInChildren<ParticleSystem>(true))
        particles->play();
}

} // namespace kx::legacy
