#include "engine/physics/physics_world.h"

#include "engine/core/prefetch.h"
#include "engine/physics/cone_twist_joint.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/world.h"

#include <algorithm>

namespace engine {

// Keeps pairs that can never report or respond out of the narrow phase (see physics_contacts.cpp).
class PairFilterCallback final : public btOverlapFilterCallback {
public:
    explicit PairFilterCallback(const PhysicsWorld::Impl& physics) : physics_(physics) {}
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        return physics_.pairAllowed(*static_cast<const btCollisionObject*>(a->m_clientObject),
                                    *static_cast<const btCollisionObject*>(b->m_clientObject));
    }

private:
    const PhysicsWorld::Impl& physics_;
};

namespace {

Pose worldPoseOf(const SceneObject& object) {
    return {object.node().position(), object.node().rotation()};
}

// Colliders ahead of the one being pulled whose memory is requested early; far enough to cover a
// miss to main memory at the pull's pace, near enough to stay in the cache until used.
constexpr size_t kPullAhead = 16;
// How far a moving object's broadphase bounds reach ahead along its motion, as a share of their
// half size on each axis.
constexpr float kBoundsLookAhead = 0.5f;

void prefetchComponent(const ColliderEntry& entry) {
    if (!entry.live) return;
    if (const Collider* collider = entry.ref.get()) prefetchBytes(collider, 2 * kCacheLineBytes);
}

// The collider's node, which holds its pose; not read by the step for colliders out of the
// broadphase.
void prefetchNode(const ColliderEntry& entry) {
    if (!entry.live || !entry.inBroadphase) return;
    if (const Collider* collider = entry.ref.get()) prefetchBytes(&collider->node(), 2 * kCacheLineBytes);
}

} // namespace

PhysicsWorld::Impl::Impl(World& world) : world(world) {
    configuration = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(configuration.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                         configuration.get());
    dynamics->setGravity(toBullet(gravity));
    // Pairs are found once per step, tree against tree, rather than each time a moved object's
    // bounds leave their margin; and the margin reaches ahead of the motion, so that a walker
    // re-files its bounds every few steps instead of every step.
    broadphase->m_deferedcollide = true;
    broadphase->setVelocityPrediction(kBoundsLookAhead);
    pairFilter = std::make_unique<PairFilterCallback>(*this);
    dynamics->getPairCache()->setOverlapFilterCallback(pairFilter.get());
    layerMatrix.fill(0xFFFFFFFFu);
}

PhysicsWorld::Impl::~Impl() {
    // The library world touches every object it still holds when it goes: empty it first.
    for (JointEntry& joint : joints)
        destroyJoint(joint);
    for (BodyEntry& body : bodies) {
        if (body.body) dynamics->removeRigidBody(body.body.get());
        if (RigidBody* component = body.ref.get()) component->physicsSlot_ = -1;
    }
    for (ColliderEntry& collider : colliders) {
        if (collider.object && collider.inBroadphase) dynamics->removeCollisionObject(collider.object.get());
        if (Collider* component = collider.ref.get()) component->physicsSlot_ = -1;
    }
    colliders.clear();
    bodies.clear();
}

PhysicsWorld::PhysicsWorld(World& world) : WorldSystem(world), impl_(std::make_unique<Impl>(world)) {}

PhysicsWorld::~PhysicsWorld() = default;

Vec3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::setGravity(const Vec3& gravity) {
    impl_->gravity = gravity;
    impl_->dynamics->setGravity(toBullet(gravity));
    for (BodyEntry& body : impl_->bodies) {
        if (body.live) impl_->applyBodyFactors(body);
    }
}

void PhysicsWorld::setLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return;
    auto set = [&](int row, int column) {
        uint32_t bit = 1u << column;
        impl_->layerMatrix[row] = collide ? impl_->layerMatrix[row] | bit : impl_->layerMatrix[row] & ~bit;
    };
    set(a, b);
    set(b, a);
    impl_->refreshAllProxies = true;
}

bool PhysicsWorld::layersCollide(int a, int b) const {
    return impl_->layersCollide(a, b);
}

bool PhysicsWorld::Impl::layersCollide(int a, int b) const {
    return (layerMatrix[a & 31] >> (b & 31)) & 1u;
}

LayerMask PhysicsWorld::collisionMask(int layer) const {
    return {layer >= 0 && layer < 32 ? impl_->layerMatrix[layer] : 0u};
}

std::optional<RayHit> PhysicsWorld::raycast(const Ray& ray, float maxDistance, LayerMask mask,
                                            QueryTriggers triggers) const {
    impl_->prepareQuery(triggers);
    std::optional<RayHit> nearest;
    impl_->castRay(ray, maxDistance, {mask, triggers}, false,
                   [&](RayHit&& hit) { nearest = std::move(hit); });
    return nearest;
}

std::vector<RayHit> PhysicsWorld::raycastAll(const Ray& ray, float maxDistance, LayerMask mask,
                                             QueryTriggers triggers) const {
    impl_->prepareQuery(triggers);
    std::vector<RayHit> hits;
    impl_->castRay(ray, maxDistance, {mask, triggers}, true,
                   [&](RayHit&& hit) { hits.push_back(std::move(hit)); });
    return hits;
}

std::optional<RayHit> PhysicsWorld::sphereCast(const Ray& ray, float radius, float maxDistance,
                                               LayerMask mask, QueryTriggers triggers) const {
    impl_->prepareQuery(triggers);
    std::optional<RayHit> nearest;
    impl_->castSphere(ray, radius, maxDistance, {mask, triggers}, false,
                      [&](RayHit&& hit) { nearest = std::move(hit); });
    return nearest;
}

std::vector<RayHit> PhysicsWorld::sphereCastAll(const Ray& ray, float radius, float maxDistance,
                                                LayerMask mask, QueryTriggers triggers) const {
    impl_->prepareQuery(triggers);
    std::vector<RayHit> hits;
    impl_->castSphere(ray, radius, maxDistance, {mask, triggers}, true,
                      [&](RayHit&& hit) { hits.push_back(std::move(hit)); });
    return hits;
}

std::vector<Collider*> PhysicsWorld::overlapSphere(const Vec3& center, float radius, LayerMask mask,
                                                   QueryTriggers triggers) const {
    impl_->prepareQuery(triggers);
    btSphereShape sphere(std::max(radius, 0.0f));
    return impl_->overlap(sphere, btTransform(btQuaternion::getIdentity(), toBullet(center)),
                          {mask, triggers});
}

std::vector<Collider*> PhysicsWorld::overlapBox(const Vec3& center, const Vec3& halfExtents,
                                                const Quat& rotation, LayerMask mask,
                                                QueryTriggers triggers) const {
    impl_->prepareQuery(triggers);
    btBoxShape box(toBullet(glm::max(halfExtents, Vec3(0.0f))));
    return impl_->overlap(box, btTransform(toBullet(rotation), toBullet(center)), {mask, triggers});
}

void PhysicsWorld::physicsStep(float fixedDeltaTime) {
    Impl& physics = *impl_;
    physics.pullNodePoses(fixedDeltaTime);
    physics.dynamics->stepSimulation(fixedDeltaTime, 0, fixedDeltaTime);
    physics.restWokenStatics();
    physics.pushBodyPoses();
    physics.collectAndDispatchContacts();
}

// ---- the step's phases -------------------------------------------------------------------

void PhysicsWorld::Impl::pullNodePoses(float dt) {
    if (refreshAllProxies) {
        refreshAllProxies = false;
        btCollisionObjectArray& objects = dynamics->getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i)
            dynamics->refreshBroadphaseProxy(objects[i]);
    }
    pullColliders();
    for (BodyEntry& body : bodies) {
        if (body.live) pullBody(body, dt);
    }
    refreshStaleBodies(BoundsRefresh::ByStep);
    for (JointEntry& joint : joints) {
        if (joint.live) pullJoint(joint);
    }
    recentColliders.clear();
    recentBodies.clear();
}

// Each pull reads the collider's component and its node, scattered over the heap, and with
// thousands of colliders those reads miss the cache nearly every time. The components are
// fetched kPullAhead slots ahead and their nodes half as far, so that the misses overlap.
// Colliders out of the broadphase are only checked for leaving it (see pullListing).
void PhysicsWorld::Impl::pullColliders() {
    const size_t count = colliders.size();
    for (size_t slot = 0; slot < count; ++slot) {
        if (slot + kPullAhead < count) prefetchComponent(colliders[slot + kPullAhead]);
        if (slot + kPullAhead / 2 < count) prefetchNode(colliders[slot + kPullAhead / 2]);
        const ColliderEntry& entry = colliders[slot];
        if (!entry.live) continue;
        if (entry.inBroadphase)
            pullCollider(static_cast<int>(slot), BoundsRefresh::ByStep);
        else
            pullListing(static_cast<int>(slot));
    }
}

// Only trigger-colliding queries can see a collider out of the broadphase, so its shape, layer
// and pose wait for such a query (poseUnlisted); the step only notices when its flags put it
// back into the broadphase, where pairs and every query see it.
void PhysicsWorld::Impl::pullListing(int slot) {
    const Collider* collider = colliders[slot].ref.get();
    if (!collider || !listedInBroadphase(*collider, false)) return;
    detachCollider(slot);
    attachCollider(slot);
}

void PhysicsWorld::Impl::poseUnlisted() {
    for (size_t slot = 0; slot < colliders.size(); ++slot) {
        const ColliderEntry& entry = colliders[slot];
        if (entry.live && !entry.inBroadphase) pullCollider(static_cast<int>(slot), BoundsRefresh::Now);
    }
}

void PhysicsWorld::Impl::prepareQuery(QueryTriggers triggers) {
    pullRecent();
    if (triggers == QueryTriggers::Collide) poseUnlisted();
}

void PhysicsWorld::Impl::pullRecent() {
    for (auto [slot, order] : recentColliders) {
        if (colliders[slot].live && colliders[slot].order == order) pullCollider(slot, BoundsRefresh::Now);
    }
    for (auto [slot, order] : recentBodies) {
        if (bodies[slot].live && bodies[slot].order == order) pullBodyPose(bodies[slot]);
    }
    refreshStaleBodies(BoundsRefresh::Now);
}

void PhysicsWorld::Impl::pullJoint(JointEntry& entry) {
    ConeTwistJoint* joint = entry.ref.get();
    if (!joint) return;
    JointSettings settings = settingsOf(*joint);
    if (entry.constraint && settings == entry.settings) return;
    // Built anew: after an edit, or once both bodies are in the world (a destroyed connected
    // body never comes back, so such a joint stays broken).
    destroyJoint(entry);
    buildJoint(entry);
}

void PhysicsWorld::Impl::pullCollider(int slot, BoundsRefresh refresh) {
    ColliderEntry& entry = colliders[slot];
    Collider* collider = entry.ref.get();
    if (!collider) return;
    const bool isMover = entry.role == ColliderRole::Mover;
    bool isTrigger = !isMover && collider->isTrigger;
    if (isTrigger != entry.trigger || listedInBroadphase(*collider, isMover) != entry.inBroadphase ||
        !(shapeKeyOf(*collider) == entry.key)) {
        detachCollider(slot);
        attachCollider(slot);
        return;
    }
    int layer = collider->object().layer();
    if (layer != entry.layer) {
        entry.layer = layer;
        if (entry.object) {
            entry.object->setUserIndex3(static_cast<int>(1u << layer));
            if (entry.inBroadphase) dynamics->refreshBroadphaseProxy(entry.object.get());
        } else {
            refreshChildLayers(bodies[entry.body]);
        }
    }
    Pose pose = worldPoseOf(collider->object());
    if (samePose(pose, entry.nodePose)) return;
    entry.nodePose = pose;
    btTransform offset(btQuaternion::getIdentity(), toBullet(entry.key.offset));
    if (entry.role == ColliderRole::BodyChild) {
        BodyEntry& owner = bodies[entry.body];
        // A collider on the body's own object sits at its offset exactly: composing the pose with
        // the body's inverse would only add rounding, seen as a change whenever the body moves.
        // Any other child is placed from the body's node as it is now (it may have been teleported).
        const SceneObject& bodyObject = owner.ref->object();
        btTransform local = offset;
        if (&bodyObject != &collider->object())
            local = toBullet(worldPoseOf(bodyObject).inverse() * pose) * offset;
        const btTransform& current = owner.compound->getChildTransform(entry.childIndex);
        if (!(local == current)) {
            owner.compound->updateChildTransform(entry.childIndex, local, false);
            owner.childMoved = true;
            markBoundsStale(entry.body);
        }
        return;
    }
    entry.object->setWorldTransform(toBullet(pose) * offset);
    if (!entry.inBroadphase) return; // no bounds to keep, no pairs to wake
    if (entry.object->getActivationState() == ISLAND_SLEEPING) {
        // A fixed collider moved by code: awake for one step so that resting bodies notice.
        entry.object->forceActivationState(ACTIVE_TAG);
        wokenStatics.push_back(slot);
    }
    refreshBounds(*entry.object, refresh);
}

void PhysicsWorld::Impl::refreshBounds(btCollisionObject& object, BoundsRefresh refresh) {
    if (refresh == BoundsRefresh::Now) dynamics->updateSingleAabb(&object);
}

void PhysicsWorld::Impl::markBoundsStale(int bodySlot) {
    BodyEntry& entry = bodies[bodySlot];
    if (entry.boundsStale) return;
    entry.boundsStale = true;
    staleBodies.push_back(bodySlot);
}

void PhysicsWorld::Impl::refreshStaleBodies(BoundsRefresh refresh) {
    for (int slot : staleBodies) {
        BodyEntry& entry = bodies[slot];
        if (!entry.live || !entry.boundsStale) continue;
        if (entry.childMoved) entry.compound->recalculateLocalAabb();
        refreshBounds(*entry.body, refresh);
        entry.childMoved = entry.boundsStale = false;
    }
    staleBodies.clear();
}

void PhysicsWorld::Impl::pullBody(BodyEntry& entry, float dt) {
    RigidBody* rigidBody = entry.ref.get();
    if (!rigidBody) return;
    pullBodyPose(entry);
    btRigidBody& body = *entry.body;
    if (rigidBody->isKinematic() || !body.isActive()) return;
    if (rigidBody->drag() > 0.0f)
        body.setLinearVelocity(body.getLinearVelocity() / (1.0f + dt * rigidBody->drag()));
    if (rigidBody->angularDrag() > 0.0f) {
        body.setAngularVelocity(body.getAngularVelocity() / (1.0f + dt * rigidBody->angularDrag()));
    }
}

void PhysicsWorld::Impl::pullBodyPose(BodyEntry& entry) {
    RigidBody* rigidBody = entry.ref.get();
    if (!rigidBody) return;
    btRigidBody& body = *entry.body;
    int layer = rigidBody->object().layer();
    if (layer != entry.layer) {
        entry.layer = layer;
        dynamics->refreshBroadphaseProxy(&body);
    }
    Pose pose = worldPoseOf(rigidBody->object());
    if (!samePose(pose, entry.nodePose)) {
        // Moved by code: a teleport (a kinematic body keeps its old pose as the interpolation
        // start, from which the library derives the velocity it pushes others with).
        entry.nodePose = pose;
        body.setWorldTransform(toBullet(pose));
        if (!rigidBody->isKinematic()) body.setInterpolationWorldTransform(body.getWorldTransform());
        body.activate(true);
        markBoundsStale(rigidBody->physicsSlot_);
    }
}

void PhysicsWorld::Impl::restWokenStatics() {
    for (int slot : wokenStatics) {
        ColliderEntry& entry = colliders[slot];
        if (entry.live && entry.object && entry.role != ColliderRole::Mover && entry.body < 0) {
            entry.object->forceActivationState(ISLAND_SLEEPING);
        }
    }
    wokenStatics.clear();
}

void PhysicsWorld::Impl::sortBodyWriteOrder() {
    bodyWriteOrder.clear();
    for (size_t slot = 0; slot < bodies.size(); ++slot) {
        if (bodies[slot].live) bodyWriteOrder.push_back(static_cast<int>(slot));
    }
    std::sort(bodyWriteOrder.begin(), bodyWriteOrder.end(), [this](int a, int b) {
        if (bodies[a].depth != bodies[b].depth) return bodies[a].depth < bodies[b].depth;
        return bodies[a].order < bodies[b].order;
    });
    bodyWriteOrderDirty = false;
}

void PhysicsWorld::Impl::pushBodyPoses() {
    if (bodyWriteOrderDirty) sortBodyWriteOrder();
    for (int slot : bodyWriteOrder) {
        BodyEntry& entry = bodies[slot];
        RigidBody* rigidBody = entry.ref.get();
        if (!entry.live || !rigidBody || rigidBody->isKinematic() || !entry.body->isActive()) continue;
        Pose pose = toEngine(entry.body->getWorldTransform());
        Node& node = rigidBody->node();
        node.setPositionAndRotation(pose.position, pose.rotation);
        // Read back what the node holds, which is what the next pull compares with.
        entry.nodePose = worldPoseOf(rigidBody->object());
    }
}

} // namespace engine
