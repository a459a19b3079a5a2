#include "gameplay/characters/kx_character_ragdoll.h"

#include "engine/anim/animator.h"
#include "engine/physics/cone_twist_joint.h"
#include "engine/scene/world.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/weapons/kx_weapon.h"
#include "gameplay/world/kx_destroy_timer.h"

#include <limits>

namespace kx {

using namespace engine;

void KxCharacterRagdoll::describe(TypeBuilder<KxCharacterRagdoll>& t) {
    t.field("ragdollBones", &KxCharacterRagdoll::ragdollBones);
    t.field("DeactivateAtStart", &KxCharacterRagdoll::DeactivateAtStart);
    t.field("weaponObject", &KxCharacterRagdoll::weaponObject);
    t.field("VFXParticles", &KxCharacterRagdoll::VFXParticles);
    t.field("active", &KxCharacterRagdoll::active);
    t.field("ragdollTimer", &KxCharacterRagdoll::ragdollTimer);
    t.field("activeRagdollTimer", &KxCharacterRagdoll::activeRagdollTimer);
    t.message(msg::SetExplosiveForce, &KxCharacterRagdoll::SetExplosiveForce);
}

// ---- set-up ----------------------------------------------------------------------------------

// The bones leave the physics world as soon as the ragdoll exists: on a model instantiated
// with its ragdoll they never enter it, and a model that gets its ragdoll right after
// instantiation (a character's) frees its bones' library bodies and joints at once. A crowd
// spawned in one frame thus never holds all of its bones in the physics world together.
void KxCharacterRagdoll::onCreate() {
    InitializeRagdoll();
}

void KxCharacterRagdoll::onStart() {
    // Again for a weapon given since creation. A ragdoll that a death or an explosion in the
    // frame of creation made live is left as it is, its dropped weapon included.
    if (!active) InitializeRagdoll();
    if (VFXParticles.empty()) collectParticles();
}

void KxCharacterRagdoll::InitializeRagdoll() {
    initialized_ = true;
    findWeapon();
    collectBones();
    // A live ragdoll is never frozen by setting it up again.
    if (!DeactivateAtStart || active) return;
    freezeBones();
    if (SceneObject* weapon = weaponObject.get()) {
        if (Collider* collider = weapon->getComponentInChildren<Collider>(true)) collider->setEnabled(false);
        weapon->setLayer(world().layers().indexOf(layer::Weapon));
    }
}

void KxCharacterRagdoll::findWeapon() {
    KxWeapon* held = object().getComponentInChildren<KxWeapon>();
    weaponObject = held ? held->object().ref() : ObjectRef();
    if (held) held->object().setLayer(world().layers().indexOf(layer::PlayerCharacter));
}

void KxCharacterRagdoll::collectBones() {
    const std::vector<RigidBody*> bodies = object().getComponentsInChildren<RigidBody>();
    SceneObject* weapon = weaponObject.get();
    const int deadLayer = world().layers().indexOf(layer::DeadCharacter);
    ragdollBones.assign(bodies.size(), ObjectRef());
    size_t next = 0;
    for (RigidBody* body : bodies) {
        SceneObject& bone = body->object();
        // The model's own body is the living character; a weapon's body belongs to the weapon.
        if (&bone == &object() || (weapon && bone.node().isDescendantOf(*weapon))) continue;
        ragdollBones[next++] = bone.ref();
        bone.setLayer(deadLayer);
    }
}

void KxCharacterRagdoll::collectParticles() {
    VFXParticles.clear();
    for (ParticleSystem* particles : object().getComponentsInChildren<ParticleSystem>()) {
        VFXParticles.emplace_back(particles);
    }
}

void KxCharacterRagdoll::freezeBones() {
    for (const ObjectRef& bone : ragdollBones) {
        if (SceneObject* part = bone.get()) setBoneSimulated(*part, false);
    }
}

namespace {

// The body nearest above the collider, whether or not it is in the physics world: a frozen
// bone's body is not, and its colliders still belong to it.
RigidBody* carryingBody(const Collider& collider) {
    for (const SceneObject* o = &collider.object(); o; o = o->node().parentObject()) {
        if (RigidBody* body = o->getComponent<RigidBody>()) return body;
    }
    return nullptr;
}

} // namespace

std::vector<Collider*> KxCharacterRagdoll::boneColliders(SceneObject& bone) const {
    std::vector<Collider*> out;
    RigidBody* body = bone.getComponent<RigidBody>();
    SceneObject* weapon = weaponObject.get();
    for (Collider* collider : bone.getComponentsInChildren<Collider>(true)) {
        if (collider->isTrigger || (weapon && collider->object().node().isDescendantOf(*weapon))) continue;
        // A child bone's colliders stop at the child's body.
        if (carryingBody(*collider) == body) out.push_back(collider);
    }
    return out;
}

void KxCharacterRagdoll::setBoneSimulated(SceneObject& bone, bool simulated) {
    for (Collider* collider : boneColliders(bone))
        collider->setEnabled(simulated);
    for (ConeTwistJoint* joint : bone.getComponents<ConeTwistJoint>())
        joint->setEnabled(simulated);
    if (RigidBody* body = bone.getComponent<RigidBody>()) {
        body->setKinematic(!simulated);
        body->setEnabled(simulated);
    }
}

void KxCharacterRagdoll::enterPhysics(const Vec3& velocity) {
    // Every body first, so that each joint finds both of its bodies and each collider its own.
    for (const ObjectRef& bone : ragdollBones) {
        RigidBody* body = bone ? bone->getComponent<RigidBody>() : nullptr;
        if (!body) continue;
        body->setKinematic(false);
        body->setVelocity(velocity);
        body->setEnabled(true);
    }
    for (const ObjectRef& bone : ragdollBones) {
        if (SceneObject* part = bone.get()) setBoneSimulated(*part, true);
    }
}

// ---- live and frozen -----------------------------------------------------------------------

void KxCharacterRagdoll::ActivateRagdoll() {
    if (!initialized_) InitializeRagdoll();
    active = true;
    if (Animator* animator = getComponent<Animator>()) animator->setEnabled(false);
    // The bones carry on with the living body's motion.
    RigidBody* living = getComponent<RigidBody>();
    const Vec3 velocity = living ? living->velocity() : Vec3(0.0f);
    stopLivingBody();
    enterPhysics(velocity);
    // The weapon in the hand now, should it have changed since the set-up.
    if (!weaponObject || !weaponObject->activeInHierarchy()) findWeapon();
    dropWeapon();
}

void KxCharacterRagdoll::stopLivingBody() {
    for (Collider* collider : object().getComponents<Collider>()) {
        if (!collider->isTrigger) collider->setEnabled(false);
    }
    if (RigidBody* body = getComponent<RigidBody>()) body->setKinematic(true);
}

void KxCharacterRagdoll::dropWeapon() {
    SceneObject* weapon = weaponObject.get();
    if (!weapon || !weapon->node().isDescendantOf(object())) return;
    Collider* collider = weapon->getComponentInChildren<Collider>(true);
    // Without a shape a body would fall through the floor: such a weapon stays in the hand.
    if (!collider) return;
    weapon->node().setParent(nullptr);
    RigidBody* body = weapon->getComponent<RigidBody>();
    if (!body) body = weapon->addComponent<RigidBody>();
    body->setKinematic(false);
    collider->setEnabled(true);
}

void KxCharacterRagdoll::update() {
    if (!active) return;
    if (activeRagdollTimer < ragdollTimer) {
        activeRagdollTimer += time().deltaTime;
        return;
    }
    DeactivateRagdoll();
}

void KxCharacterRagdoll::DeactivateRagdoll() {
    freezeBones();
    active = false;
    activeRagdollTimer = 0.0f;
}

// ---- pushes --------------------------------------------------------------------------------

RigidBody* KxCharacterRagdoll::nearestBone(const Vec3& position) const {
    RigidBody* first = nullptr;
    RigidBody* nearest = nullptr;
    float nearestDistance = kNearestBoneRange;
    for (const ObjectRef& bone : ragdollBones) {
        SceneObject* part = bone.get();
        RigidBody* body = part ? part->getComponent<RigidBody>() : nullptr;
        if (!body) continue;
        if (!first) first = body;
        const float d = distance(part->node().position(), position);
        if (d < nearestDistance) {
            nearestDistance = d;
            nearest = body;
        }
    }
    return nearest ? nearest : first;
}

RigidBody* KxCharacterRagdoll::pushedBody(const Vec3& position, const ObjectRef& target) const {
    SceneObject* part = target.get();
    if (!part) return nearestBone(position);
    if (RigidBody* own = part->getComponent<RigidBody>()) return own;
    // A node inside a bone (an effect parent, a hand) pushes the bone that carries it.
    for (SceneObject* o = part; o; o = o->node().parentObject()) {
        for (const ObjectRef& bone : ragdollBones) {
            if (bone.get() == o) return o->getComponent<RigidBody>();
        }
    }
    return nearestBone(position);
}

void KxCharacterRagdoll::SetForceToRagdoll(Vec3 position, Vec3 force, ObjectRef target) {
    lastForcePosition_ = position;
    lastForce_ = force;
    ++forcesReceived_;
    if (!active) ActivateRagdoll();
    if (RigidBody* body = pushedBody(position, target))
        body->addForceAtPosition(force, position, ForceMode::Impulse);

    // Only a dropped weapon is pushed and cleared away later.
    SceneObject* weapon = weaponObject.get();
    if (!weapon || weapon->node().isDescendantOf(object())) return;
    RigidBody* weaponBody = weapon->getComponent<RigidBody>();
    if (!weaponBody) return;
    weaponBody->addForceAtPosition(force * kWeaponForceShare, position, ForceMode::Impulse);
    if (!weapon->getComponent<KxDestroyTimer>()) weapon->addComponent<KxDestroyTimer>();
}

void KxCharacterRagdoll::SetExplosiveForce(Vec3 position) {
    lastForcePosition_ = position;
    InitializeRagdoll();
    // Bones frozen at set-up would take no impulse: the body goes live first.
    if (DeactivateAtStart && !active) ActivateRagdoll();
    for (const ObjectRef& bone : ragdollBones) {
        RigidBody* body = bone ? bone->getComponent<RigidBody>() : nullptr;
        if (body) {
            body->addExplosionForce(kExplosionForce, position, kExplosionRadius, kExplosionUpwardsModifier,
                                    ForceMode::Impulse);
        }
    }
    if (VFXParticles.empty()) collectParticles();
    for (const Ref<ParticleSystem>& particles : VFXParticles) {
        if (particles) particles->play();
    }
}

} // namespace kx
