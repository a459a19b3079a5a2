// Entering and leaving the simulation: colliders, bodies and joints.
//
// A collider's role follows from where it sits (see physics_world_impl.h). Whenever a body
// enters or leaves, the colliders of its subtree are detached and attached again, so that each
// ends up in the compound of its nearest body or back in the world as static geometry.

#include "engine/physics/character_mover.h"
#include "engine/physics/cone_twist_joint.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/world.h"

#include <algorithm>

namespace engine {

namespace {

// Hands out the most recently freed slot, reset to a default entry, or grows the table by one:
// with three entries and none free it returns 3. Growing may move the table, so references into it
// do not survive a call.
template <class Entry> int allocateSlot(std::vector<Entry>& table, std::vector<int>& freeSlots) {
    if (!freeSlots.empty()) {
        int slot = freeSlots.back();
        freeSlots.pop_back();
        table[slot] = Entry{};
        return slot;
    }
    table.emplace_back();
    return static_cast<int>(table.size()) - 1;
}

Pose worldPoseOf(const SceneObject& object) {
    return {object.node().position(), object.node().rotation()};
}

// The offset is a translation in the collider's own frame, so it is multiplied on the right of a
// node pose.
btTransform offsetOf(const ShapeKey& key) {
    return btTransform(btQuaternion::getIdentity(), toBullet(key.offset));
}

// Counts the ancestors: 0 for a root object, 2 for a grandchild of the root.
int depthOf(const SceneObject& object) {
    int depth = 0;
    for (const SceneObject* o = object.node().parentObject(); o; o = o->node().parentObject())
        ++depth;
    return depth;
}

// Bullet treats a mass of zero as immovable, so dynamic bodies are kept at or above this value.
constexpr float kMinimumMass = 1e-4f;
// Share of a joint's pivot separation removed per step, and the solver passes a joint gets.
constexpr float kJointPivotCorrection = 0.9f;
constexpr int kJointSolverIterations = 30;

} // namespace

// Movers and solid colliders are always listed; a trigger is listed only when it asks for it.
// Unlisted triggers are reached through forEachUnlisted instead.
bool listedInBroadphase(const Collider& collider, bool isMover) {
    return isMover || !collider.isTrigger || collider.inBroadphase;
}

// The limits are packed as first swing, second swing, twist, still in the degrees the joint holds.
JointSettings settingsOf(const ConeTwistJoint& joint) {
    return {joint.connectedBody, joint.anchor, joint.axis,
            Vec3(joint.swingLimit1, joint.swingLimit2, joint.twistLimit)};
}

// Null for a collider that is not registered. The pointer goes into the table, so do not keep it
// across a registration.
ColliderEntry* PhysicsWorld::Impl::entryOf(const Collider& collider) {
    return collider.physicsSlot_ >= 0 ? &colliders[collider.physicsSlot_] : nullptr;
}

BodyEntry* PhysicsWorld::Impl::entryOf(const RigidBody& body) {
    return body.physicsSlot_ >= 0 ? &bodies[body.physicsSlot_] : nullptr;
}

RigidBody* PhysicsWorld::Impl::bodyOf(int bodySlot) const {
    return bodySlot >= 0 ? bodies[bodySlot].ref.get() : nullptr;
}

// ---- colliders ---------------------------------------------------------------------------

void PhysicsWorld::Impl::registerCollider(Collider& collider) {
    // A slot of -1 means unregistered, so registering twice does nothing; templates stay out of
    // the simulation.
    if (collider.physicsSlot_ >= 0 || collider.object().isTemplate()) return;
    int slot = allocateSlot(colliders, freeColliders);
    ColliderEntry& entry = colliders[slot];
    entry.live = true;
    entry.ref = &collider;
    // The order is given once and stays with the collider, so one that leaves and comes back keeps
    // its place when ties are broken.
    if (collider.physicsOrder_ == 0) collider.physicsOrder_ = nextOrder++;
    entry.order = collider.physicsOrder_;
    collider.physicsSlot_ = slot;
    attachCollider(slot);
    // A slot number alone does not identify a collider, since freed slots are handed out again;
    // the order goes with it.
    recentColliders.emplace_back(slot, entry.order);
}

void PhysicsWorld::Impl::unregisterCollider(Collider& collider) {
    int slot = collider.physicsSlot_;
    if (slot < 0) return;
    // The pairs are looked up by order, which must be read before the entry is cleared below.
    std::vector<ContactPair> exits = takePairsOf(colliders[slot].order);
    detachCollider(slot);
    colliders[slot] = ColliderEntry{};
    freeColliders.push_back(slot);
    collider.physicsSlot_ = -1;
    // Last, once the bookkeeping is consistent again: the callbacks may change the world.
    dispatchTriggerExits(exits);
}

// Fills in everything that depends on the collider's settings and place in the scene, then either
// adds its shape to a body's compound or gives it an object of its own. The entry must be new or
// detached, because whatever it held before is overwritten here without being removed from the
// world.
void PhysicsWorld::Impl::attachCollider(int slot) {
    ColliderEntry& entry = colliders[slot];
    Collider& collider = *entry.ref.get();
    bool isMover = dynamic_cast<const CharacterMover*>(&collider) != nullptr;
    entry.layer = collider.object().layer();
    entry.trigger = !isMover && collider.isTrigger;
    entry.inBroadphase = listedInBroadphase(collider, isMover);
    entry.key = shapeKeyOf(collider);
    entry.shape = buildShape(entry.key, collider);
    entry.nodePose = worldPoseOf(collider.object());
    RigidBody* body = collider.attachedRigidBody();
    // A body that is not registered yet has slot -1, so the collider starts out without one;
    // registerBody attaches it again later.
    entry.body = body ? body->physicsSlot_ : -1;

    // The order of the tests matters: a mover stays a mover even below a body, and a trigger never
    // joins a compound. A mesh below body 2 ends up Static but keeps body 2, which makes its
    // object kinematic further down.
    if (isMover)
        entry.role = ColliderRole::Mover;
    else if (entry.trigger)
        entry.role = ColliderRole::Trigger;
    else if (entry.body >= 0 && entry.key.kind != ColliderShape::Mesh)
        entry.role = ColliderRole::BodyChild;
    else
        entry.role = ColliderRole::Static;

    if (entry.role == ColliderRole::BodyChild) {
        BodyEntry& owner = bodies[entry.body];
        // The child's pose relative to the body, from the node poses. With the body at (0, 1, 0),
        // the collider at (0, 3, 0), no rotation and an offset of (0.5, 0, 0), the child sits at
        // (0.5, 2, 0).
        btTransform local = toBullet(owner.nodePose.inverse() * entry.nodePose) * offsetOf(entry.key);
        // Read before the shape is added, as the compound appends. The children list must keep the
        // same indices as the compound, because hits report a child by its index.
        entry.childIndex = owner.compound->getNumChildShapes();
        owner.compound->addChildShape(local, entry.shape.shape.get());
        owner.children.push_back(slot);
        owner.childLayers |= 1u << entry.layer;
        owner.body->setUserIndex3(static_cast<int>(owner.childLayers));
        // A new child changes both the inertia and the bounds, so the broadphase box is refreshed
        // too.
        updateMassProperties(owner);
        dynamics->updateSingleAabb(owner.body.get());
        return;
    }

    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(entry.shape.shape.get());
    object->setWorldTransform(toBullet(entry.nodePose) * offsetOf(entry.key));
    // The three user indices are what the queries read back: the slot, the table it belongs to,
    // and the layer as a bit, so layer 3 is stored as 8.
    object->setUserIndex(slot);
    object->setUserIndex2(static_cast<int>(PhysicsTable::Collider));
    object->setUserIndex3(static_cast<int>(1u << entry.layer));
    int flags = 0;
    // Triggers and meshes that belong to a body have their own object but travel with the body, so
    // they count as moving.
    bool moves = entry.role == ColliderRole::Mover || entry.body >= 0;
    if (entry.role == ColliderRole::Trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    flags |= moves ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    object->setCollisionFlags(flags);
    // An unlisted trigger keeps its object without adding it to the world; detachCollider checks
    // the same flag before removing it.
    if (!entry.inBroadphase) {
        entry.object = std::move(object);
        return;
    }
    dynamics->addCollisionObject(object.get());
    // Fixed objects rest so that sleeping bodies on them cost nothing; moving ones never rest.
    object->forceActivationState(moves ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    // The world holds the raw pointer, which stays valid because moving the owner does not move
    // the object.
    entry.object = std::move(object);
}

// Undoes attachCollider, going by the role, body and broadphase flag stored in the entry rather
// than the collider's present settings. The entry stays live and keeps its reference and order,
// ready to be attached again.
void PhysicsWorld::Impl::detachCollider(int slot) {
    ColliderEntry& entry = colliders[slot];
    if (entry.role == ColliderRole::BodyChild && entry.body >= 0 && bodies[entry.body].compound) {
        BodyEntry& owner = bodies[entry.body];
        int index = entry.childIndex;
        int last = static_cast<int>(owner.children.size()) - 1;
        // The compound moves its last child into the freed index; mirror that.
        owner.compound->removeChildShapeByIndex(index);
        // With children 7, 4, 9 and index 0 removed, slot 9 moves to index 0 and the list becomes
        // 9, 4. Without the new childIndex, later hits and removals would pick the wrong collider.
        if (index != last) {
            owner.children[index] = owner.children[last];
            colliders[owner.children[index]].childIndex = index;
        }
        owner.children.pop_back();
        // The layer union is built anew, since another child may share the removed one's layer.
        refreshChildLayers(owner);
        updateMassProperties(owner);
        dynamics->updateSingleAabb(owner.body.get());
    }
    if (entry.object) {
        if (entry.inBroadphase) dynamics->removeCollisionObject(entry.object.get());
        entry.object.reset();
    }
    // Released last: the compound or the object pointed at this shape until now.
    entry.shape = BuiltShape{};
    entry.childIndex = -1;
    entry.body = -1;
}

// Each collider is detached before it is attached, because attachCollider overwrites the role and
// body that detachCollider needs.
void PhysicsWorld::Impl::reattachSubtree(SceneObject& root) {
    for (Collider* collider : root.getComponentsInChildren<Collider>(false)) {
        if (collider->physicsSlot_ < 0) continue;
        detachCollider(collider->physicsSlot_);
        attachCollider(collider->physicsSlot_);
    }
}

// ---- bodies ------------------------------------------------------------------------------

void PhysicsWorld::Impl::registerBody(RigidBody& rigidBody) {
    if (rigidBody.physicsSlot_ >= 0 || rigidBody.object().isTemplate()) return;
    int slot = allocateSlot(bodies, freeBodies);
    BodyEntry& entry = bodies[slot];
    entry.live = true;
    entry.ref = &rigidBody;
    entry.order = nextOrder++;
    entry.depth = depthOf(rigidBody.object());
    entry.layer = rigidBody.object().layer();
    entry.nodePose = worldPoseOf(rigidBody.object());
    // Passing false leaves out the compound's internal bounds tree. The compound starts empty and
    // is filled by reattachSubtree below.
    entry.compound = std::make_unique<btCompoundShape>(false);
    btRigidBody::btRigidBodyConstructionInfo info(rigidBody.mass_, nullptr, entry.compound.get());
    entry.body = std::make_unique<btRigidBody>(info);
    entry.body->setWorldTransform(toBullet(entry.nodePose));
    // Without this the interpolation pose would still be the identity from construction.
    entry.body->setInterpolationWorldTransform(entry.body->getWorldTransform());
    entry.body->setUserIndex(slot);
    entry.body->setUserIndex2(static_cast<int>(PhysicsTable::Body));
    entry.body->setUserIndex3(0); // no children yet
    // Must be set before reattachSubtree, since attachCollider finds the owning body through this
    // slot.
    rigidBody.physicsSlot_ = slot;
    applyBodySettings(entry);
    reattachSubtree(rigidBody.object());
    // These include the velocities unregisterBody saved, so a body that leaves and returns carries
    // on moving.
    entry.body->setLinearVelocity(toBullet(rigidBody.pendingVelocity_));
    entry.body->setAngularVelocity(toBullet(rigidBody.pendingAngularVelocity_));
    bodyWriteOrderDirty = true;
    recentBodies.emplace_back(slot, entry.order);
}

void PhysicsWorld::Impl::unregisterBody(RigidBody& rigidBody) {
    int slot = rigidBody.physicsSlot_;
    if (slot < 0) return;
    BodyEntry& entry = bodies[slot];
    rigidBody.pendingVelocity_ = toEngine(entry.body->getLinearVelocity());
    rigidBody.pendingAngularVelocity_ = toEngine(entry.body->getAngularVelocity());
    // Constraints refer to their bodies, so they go first. The joints stay registered, without a
    // constraint.
    for (JointEntry& joint : joints) {
        if (joint.live && (joint.bodyA == slot || joint.bodyB == slot)) destroyJoint(joint);
    }
    dynamics->removeRigidBody(entry.body.get());
    // Everything that belonged to or rode with the body is attached again; the compound's
    // children are not removed one by one since the compound goes with the body.
    std::vector<int> riders;
    // Riders are the compound's children as well as the triggers and meshes that have objects of
    // their own.
    for (size_t i = 0; i < colliders.size(); ++i) {
        if (colliders[i].live && colliders[i].body == slot) riders.push_back(static_cast<int>(i));
    }
    // With this role detachCollider skips the compound, which is gone by then.
    for (int child : entry.children)
        colliders[child].role = ColliderRole::Static;
    entry.body.reset();
    entry.compound.reset();
    // Cleared before the riders are attached, so that none of them can pick this body as its owner
    // again.
    rigidBody.physicsSlot_ = -1;
    for (int child : riders) {
        detachCollider(child);
        attachCollider(child);
    }
    bodies[slot] = BodyEntry{};
    freeBodies.push_back(slot);
    bodyWriteOrderDirty = true;
}

// Called whenever the compound's children change as well as when settings do, since the inertia
// depends on both.
void PhysicsWorld::Impl::updateMassProperties(BodyEntry& entry) {
    const RigidBody& rigidBody = *entry.ref.get();
    btRigidBody& body = *entry.body;
    if (rigidBody.isKinematic_) {
        body.setMassProps(0.0f, btVector3(0, 0, 0));
    } else {
        float mass = std::max(rigidBody.mass_, kMinimumMass);
        // From 2/5 of mass times radius squared: a mass of 2 gives 0.2 about each axis.
        btVector3 inertia(0.1f * mass, 0.1f * mass, 0.1f * mass); // a 0.5 m ball when there is no shape
        // Bullet approximates a compound's inertia by that of its bounding box.
        if (entry.compound->getNumChildShapes() > 0) entry.compound->calculateLocalInertia(mass, inertia);
        body.setMassProps(mass, inertia);
    }
    // setMassProps marks a massless body static; a kinematic body is not.
    int flags = body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT;
    if (rigidBody.isKinematic_)
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    else
        flags &= ~btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    // Recomputes the world-space inertia from the values just set and the body's current rotation.
    body.updateInertiaTensor();
}

void PhysicsWorld::Impl::applyBodyFactors(BodyEntry& entry) {
    const RigidBody& r = *entry.ref.get();
    btRigidBody& body = *entry.body;
    updateMassProperties(entry);
    // A factor of 0 cancels motion along that axis, 1 leaves it free.
    body.setLinearFactor(
        btVector3(r.freezePositionX_ ? 0 : 1, r.freezePositionY_ ? 0 : 1, r.freezePositionZ_ ? 0 : 1));
    body.setAngularFactor(
        btVector3(r.freezeRotationX_ ? 0 : 1, r.freezeRotationY_ ? 0 : 1, r.freezeRotationZ_ ? 0 : 1));
    int flags = body.getFlags();
    // The flag keeps the world from giving the body its own gravity; the next line sets the body's
    // value directly.
    body.setFlags(r.useGravity_ ? flags & ~BT_DISABLE_WORLD_GRAVITY : flags | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(r.useGravity_ && !r.isKinematic_ ? toBullet(gravity) : btVector3(0, 0, 0));
    // A sleeping body would otherwise not respond to the new settings until something woke it.
    body.activate(true);
}

void PhysicsWorld::Impl::applyBodySettings(BodyEntry& entry) {
    // Kinematic and dynamic bodies live in different lists of the simulation: re-add.
    btRigidBody& body = *entry.body;
    if (body.isInWorld()) dynamics->removeRigidBody(&body);
    // Needed before adding as well, because the world sorts the body by its static and kinematic
    // flags when it is added.
    applyBodyFactors(entry);
    body.setDamping(0.0f, 0.0f); // drag is applied by pullBody with its own law
    dynamics->addRigidBody(&body);
    applyBodyFactors(entry); // adding resets gravity
    // Forced, because the plain setter does not leave DISABLE_DEACTIVATION: a kinematic body
    // turned dynamic could then never sleep.
    body.forceActivationState(entry.ref->isKinematic_ ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    body.setDeactivationTime(0.0f);
}

// ---- joints ------------------------------------------------------------------------------

void PhysicsWorld::Impl::registerJoint(ConeTwistJoint& joint) {
    if (joint.physicsSlot_ >= 0 || joint.object().isTemplate()) return;
    int slot = allocateSlot(joints, freeJoints);
    joints[slot].live = true;
    joints[slot].ref = &joint;
    joint.physicsSlot_ = slot;
    // May build nothing when a body is not registered yet; the joint then keeps its slot without a
    // constraint.
    buildJoint(joints[slot]);
}

void PhysicsWorld::Impl::unregisterJoint(ConeTwistJoint& joint) {
    int slot = joint.physicsSlot_;
    if (slot < 0) return;
    destroyJoint(joints[slot]);
    joints[slot] = JointEntry{};
    freeJoints.push_back(slot);
    joint.physicsSlot_ = -1;
}

// Builds the constraint from the bodies' current poses. Returns false, adding nothing to the
// world, when the joint's own body or the connected one is not registered.
bool PhysicsWorld::Impl::buildJoint(JointEntry& entry) {
    ConeTwistJoint& joint = *entry.ref.get();
    RigidBody* own = joint.getComponent<RigidBody>();
    if (!own || own->physicsSlot_ < 0) return false;
    // An empty id means the joint is tied to the world; an id that does not resolve to a
    // registered body makes the build fail instead.
    bool toWorld = joint.connectedBody.id().empty();
    RigidBody* other = toWorld ? nullptr : joint.connectedBody.get();
    entry.settings = settingsOf(joint);
    if (!toWorld && (!other || other->physicsSlot_ < 0)) return false;

    btRigidBody& bodyA = *bodies[own->physicsSlot_].body;
    Pose poseA = toEngine(bodyA.getWorldTransform());
    Vec3 axis = normalizeOrZero(joint.axis);
    // A zero axis falls back to x. For an axis of (0, 1, 0) this is a quarter turn that carries x
    // onto y.
    Quat twistFrame = fromToRotation(kRight, axis == kZero3 ? kRight : axis); // the library twists about x
    Vec3 anchorInA = poseA.inverseTransformPoint(joint.node().transformPoint(joint.anchor));
    btTransform frameA(toBullet(twistFrame), toBullet(anchorInA));
    // The one-body constructor of the library puts the world pivot at the origin; pin the
    // world side explicitly at the anchor instead.
    btRigidBody& bodyB = toWorld ? btTypedConstraint::getFixedBody() : *bodies[other->physicsSlot_].body;
    // Chosen so that both frames coincide now, which makes the current pose the one the limits are
    // measured from. With A at (0, 2, 0), B at (0, 1, 0), no rotation and a pivot of (0, -0.5, 0)
    // in A, the pivot in B is (0, 0.5, 0).
    btTransform frameB = bodyB.getWorldTransform().inverse() * bodyA.getWorldTransform() * frameA;
    entry.constraint = std::make_unique<btConeTwistConstraint>(bodyA, bodyB, frameA, frameB);
    // The two slots let unregisterBody find the joints of a body; -1 stands for the world.
    entry.bodyB = toWorld ? -1 : other->physicsSlot_;
    entry.bodyA = own->physicsSlot_;
    entry.constraint->setLimit(toRadians(joint.swingLimit1), toRadians(joint.swingLimit2),
                               toRadians(joint.twistLimit));
    // A chain of light bones drifts apart at its pivots under the world's soft defaults: the
    // pivot error is corrected almost fully each step, with more solver passes for the joint.
    for (int axis = 0; axis < 3; ++axis)
        entry.constraint->setParam(BT_CONSTRAINT_ERP, kJointPivotCorrection, axis);
    entry.constraint->setOverrideNumSolverIterations(kJointSolverIterations);
    // True turns off collisions between the two joined bodies.
    dynamics->addConstraint(entry.constraint.get(), true);
    return true;
}

// Does nothing when no constraint was built. Both bodies must still exist, as removing a
// constraint also updates them.
void PhysicsWorld::Impl::destroyJoint(JointEntry& entry) {
    if (!entry.constraint) return;
    dynamics->removeConstraint(entry.constraint.get());
    entry.constraint.reset();
    entry.bodyA = entry.bodyB = -1;
}

} // namespace engine
