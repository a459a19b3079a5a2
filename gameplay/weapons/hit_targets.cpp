/*
 * Answers whose side an object is on and carries out the results of a hit. The lookups return null
 * or an empty optional when the component is absent, so a caller can try one kind of target after
 * another. damageMessageTarget joins both halves: it reads the receiver's team, turns away dead or
 * friendly receivers, then sends the attacker's team and the shared damage sequence. No state is
 * kept here between calls.
 */
#include "gameplay/weapons/hit_targets.h"

#include "engine/physics/rigid_body.h"
#include "engine/render/particle_system.h"
#include "engine/scene/world.h"
#include "gameplay/actors/kx_actor.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/weapons/kx_message_target.h"
#include "gameplay/world/kx_destroyable_actor.h"

namespace kx::hit {

using namespace engine;

LayerMask defaultRayLayers(World& world) {
    const int ignored = world.layers().indexOf("IgnoreRaycast");
    // A negative index means that no layer has this name, and then nothing is left out of the
    // mask.
    return ignored < 0 ? LayerMask::all() : ~LayerMask::of(ignored);
}

Component* componentNamed(const SceneObject& object, std::string_view typeName) {
    for (const auto& component : object.components()) {
        // A component awaiting destruction can still be listed, so it is passed over and a later
        // live one can match.
        if (component->pendingDestroy()) continue;
        for (const TypeInfo* type = &component->typeInfo(); type; type = type->parent()) {
            if (type->name() == typeName) return component.get();
        }
    }
    return nullptr;
}

std::optional<int> destroyableTeam(const SceneObject& object) {
    const KxDestroyableActor* prop = object.getComponent<KxDestroyableActor>();
    if (!prop || prop->pendingDestroy()) return std::nullopt;
    return prop->team;
}

KxActor* vehicleOn(const SceneObject& object) {
    // A failed lookup passes through the cast as null, and a component of that name that is not a
    // KxActor gives null too.
    return dynamic_cast<KxActor*>(componentNamed(object, kVehicleType));
}

void sendDamageMessages(SceneObject& target, const Vec3& position, float temperatureMod,
                        const char* damageMessage, int damage, const Component* sender) {
    World& world = target.world();
    world.send(target, msg::BulletPos, position, false, sender);
    world.send(target, msg::ApplyTempMod, temperatureMod, false, sender);
    world.send(target, damageMessage, damage, false, sender);
}

std::optional<int> liveMessageTargetTeam(const SceneObject& object) {
    const auto* receiver = object.getComponent<KxMessageTarget>();
    if (!receiver || !receiver->messageAlive()) return std::nullopt;
    return receiver->messageTeam();
}

bool damageMessageTarget(SceneObject& target, int attackerTeam, const Vec3& position, float temperatureMod,
                         const char* damageMessage, int damage, const Component* sender) {
    const std::optional<int> targetTeam = liveMessageTargetTeam(target);
    // With attacker team 1, a receiver on team 1 returns false before any message goes out, while
    // a live one on team 2 gets all four.
    if (!targetTeam || *targetTeam == attackerTeam) return false;
    target.world().send(target, msg::PlayerTeam, attackerTeam, false, sender);
    sendDamageMessages(target, position, temperatureMod, damageMessage, damage, sender);
    return true;
}

void pushAt(const SceneObject& target, const Vec3& force, const Vec3& point) {
    if (RigidBody* body = target.getComponent<RigidBody>()) body->addForceAtPosition(force, point);
}

SceneObject* spawnFacing(World& world, const TemplateRef& effect, const Vec3& position, const Vec3& normal) {
    if (!effect) return nullptr;
    InstantiateOptions options;
    options.position = position;
    options.rotation = lookRotation(normal); // the identity for a zero normal
    return world.instantiate(effect, options);
}

void playEffect(SceneObject* effect) {
    if (!effect) return;
    effect->setActive(true);
    if (ParticleSystem* particles = effect->getComponent<ParticleSystem>()) {
        particles->stop();
        particles->play();
    }
}

} // namespace kx::hit
