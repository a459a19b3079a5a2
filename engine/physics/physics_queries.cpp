// Ray casts, sphere casts, overlaps and the mover's sweeps.
//
// Each query filters twice: broadly per library object (its layer, or for a body the union of
// its children's layers) so that the library skips what cannot match, then per collider once a
// hit names the compound child. A collider that contains the query's start is skipped by an
// exact signed-distance test, since the library's answer for a start inside a shape varies by
// shape. Ties in distance are broken by registration order. Triggers kept out of the broadphase
// are tested one by one, through the same callbacks, by queries that collide with triggers.

#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigid_body.h"

#include <algorithm>

namespace engine {

namespace {

// Queries with an unbounded distance stop here, metres; float fractions keep about 1 mm.
constexpr float kMaxQueryDistance = 1e4f;
// Rays up to this long (metres; a projectile's look-ahead) find their candidates by the box that
// bounds them, whose walk of the broadphase trees costs less per node than the ray's own.
constexpr float kBoxWalkMaxLength = 4.0f;
// The library drops hits that are not strictly nearer than the best so far; looking a hair
// further keeps equally distant hits so that registration order can decide between them.
constexpr float kTieSlack = 1e-6f;

struct Found {
    int slot = -1;
    float fraction = 1.0f;
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 0, 0};
};

// Keeps either the nearest hit (in place: a query for the nearest allocates nothing) or the
// nearest hit per collider.
class HitList {
public:
    HitList(const PhysicsWorld::Impl& physics, bool all) : physics_(physics), all_(all) {}

    // Returns the fraction the library may still look up to.
    float add(const Found& hit) {
        if (all_) {
            auto it =
                std::find_if(hits_.begin(), hits_.end(), [&](const Found& f) { return f.slot == hit.slot; });
            if (it == hits_.end())
                hits_.push_back(hit);
            else if (hit.fraction < it->fraction)
                *it = hit;
            return 1.0f;
        }
        if (nearest_.slot < 0 || closer(hit, nearest_)) nearest_ = hit;
        return std::min(nearest_.fraction + kTieSlack, 1.0f);
    }

    // Calls `visit(found)` for each kept hit, nearest first.
    template <class Visit> void visitSorted(Visit&& visit) {
        if (!all_) {
            if (nearest_.slot >= 0) visit(nearest_);
            return;
        }
        std::sort(hits_.begin(), hits_.end(),
                  [this](const Found& a, const Found& b) { return closer(a, b); });
        for (const Found& found : hits_)
            visit(found);
    }

private:
    bool closer(const Found& a, const Found& b) const {
        if (a.fraction != b.fraction) return a.fraction < b.fraction;
        return physics_.colliders[a.slot].order < physics_.colliders[b.slot].order;
    }
    const PhysicsWorld::Impl& physics_;
    bool all_;
    Found nearest_; // slot -1 until a hit is kept
    std::vector<Found> hits_;
};

// The child index a hit on a compound reports; -1 for other objects.
int childIndexOf(const btCollisionObject& object, const btCollisionWorld::LocalShapeInfo* info) {
    if (object.getUserIndex2() != static_cast<int>(PhysicsTable::Body) || !info) return -1;
    return info->m_triangleIndex;
}

const btCollisionObject& objectOf(const btBroadphaseProxy* proxy) {
    return *static_cast<const btCollisionObject*>(proxy->m_clientObject);
}

class RayCallback final : public btCollisionWorld::RayResultCallback {
public:
    RayCallback(const PhysicsWorld::Impl& physics, const QueryFilter& filter, const Vec3& origin, bool all)
        : physics_(physics), filter_(filter), origin_(origin), hits_(physics, all) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return physics_.objectMayMatch(objectOf(proxy), filter_);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        const btCollisionObject& object = *result.m_collisionObject;
        int slot = physics_.colliderSlotOf(object, childIndexOf(object, result.m_localShapeInfo));
        if (slot < 0) return m_closestHitFraction;
        const ColliderEntry& entry = physics_.colliders[slot];
        if (!physics_.colliderMatches(entry, filter_) || physics_.signedDistanceTo(entry, origin_) < 0.0f) {
            return m_closestHitFraction;
        }
        btVector3 normal = normalInWorldSpace
                               ? result.m_hitNormalLocal
                               : object.getWorldTransform().getBasis() * result.m_hitNormalLocal;
        m_collisionObject = &object;
        m_closestHitFraction = hits_.add({slot, result.m_hitFraction, btVector3(0, 0, 0), normal});
        return m_closestHitFraction;
    }

    HitList& hits() { return hits_; }

private:
    const PhysicsWorld::Impl& physics_;
    QueryFilter filter_;
    Vec3 origin_;
    HitList hits_;
};

// Every object whose broadphase bounds overlap a short ray's box goes through the ray's narrow
// phase. The candidates include those a walk along the ray itself would visit, and the narrow
// phase and the hit list decide as they would after that walk, so the hits are the same.
class RayBoxCandidates final : public btBroadphaseAabbCallback {
public:
    RayBoxCandidates(RayCallback& callback, const btTransform& from, const btTransform& to)
        : callback_(callback), from_(from), to_(to) {}

    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!callback_.needsCollision(object->getBroadphaseHandle())) return true;
        btCollisionWorld::rayTestSingle(from_, to_, object, object->getCollisionShape(),
                                        object->getWorldTransform(), callback_);
        return true;
    }

private:
    RayCallback& callback_;
    const btTransform& from_;
    const btTransform& to_;
};

// Sweeps a convex shape; `Accept` decides per object (broadly) and per collider.
template <class Accept> class SweepCallback final : public btCollisionWorld::ConvexResultCallback {
public:
    SweepCallback(const PhysicsWorld::Impl& physics, Accept accept, bool all)
        : physics_(physics), accept_(std::move(accept)), hits_(physics, all) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return accept_.mayMatch(objectOf(proxy)); }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        const btCollisionObject& object = *result.m_hitCollisionObject;
        int slot = physics_.colliderSlotOf(object, childIndexOf(object, result.m_localShapeInfo));
        if (slot < 0) return m_closestHitFraction;
        btVector3 normal = normalInWorldSpace
                               ? result.m_hitNormalLocal
                               : object.getWorldTransform().getBasis() * result.m_hitNormalLocal;
        if (!accept_.matches(slot, normal)) return m_closestHitFraction;
        // m_hitPointLocal is in world space for sweeps.
        m_closestHitFraction = hits_.add({slot, result.m_hitFraction, result.m_hitPointLocal, normal});
        return m_closestHitFraction;
    }

    HitList& hits() { return hits_; }

private:
    const PhysicsWorld::Impl& physics_;
    Accept accept_;
    HitList hits_;
};

// Sphere casts: the query filter, minus colliders the sphere overlaps at its start.
struct SphereCastAccept {
    const PhysicsWorld::Impl& physics;
    QueryFilter filter;
    Vec3 origin;
    float radius;
    bool mayMatch(const btCollisionObject& object) const { return physics.objectMayMatch(object, filter); }
    bool matches(int slot, const btVector3&) const {
        const ColliderEntry& entry = physics.colliders[slot];
        return physics.colliderMatches(entry, filter) && physics.signedDistanceTo(entry, origin) >= radius;
    }
};

// Mover sweeps: solid colliders whose layer collides with the mover's, not the mover itself nor
// anything of its own body, and only surfaces the sweep moves into.
struct MoverAccept {
    const PhysicsWorld::Impl& physics;
    int moverSlot;
    btVector3 direction;
    bool mayMatch(const btCollisionObject& object) const {
        const ColliderEntry& mover = physics.colliders[moverSlot];
        int index = object.getUserIndex();
        if (object.getUserIndex2() == static_cast<int>(PhysicsTable::Body)) {
            return index != mover.body && physics.layersCollide(mover.layer, physics.bodies[index].layer);
        }
        return index != moverSlot && matchesEntry(physics.colliders[index]);
    }
    bool matches(int slot, const btVector3& normal) const {
        return slot != moverSlot && matchesEntry(physics.colliders[slot]) && normal.dot(direction) < 0.0f;
    }
    bool matchesEntry(const ColliderEntry& entry) const {
        const ColliderEntry& mover = physics.colliders[moverSlot];
        if (entry.role == ColliderRole::Trigger) return false;
        if (mover.body >= 0 && entry.body == mover.body) return false;
        return physics.layersCollide(mover.layer, entry.layer);
    }
};

class OverlapCallback final : public btCollisionWorld::ContactResultCallback {
public:
    OverlapCallback(const PhysicsWorld::Impl& physics, const QueryFilter& filter,
                    const btCollisionObject& probe)
        : physics_(physics), filter_(filter), probe_(probe) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return physics_.objectMayMatch(objectOf(proxy), filter_);
    }

    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* wrap0, int, int index0,
                             const btCollisionObjectWrapper* wrap1, int, int index1) override {
        bool probeFirst = wrap0->getCollisionObject() == &probe_;
        const btCollisionObject& object = *(probeFirst ? wrap1 : wrap0)->getCollisionObject();
        int child = object.getUserIndex2() == static_cast<int>(PhysicsTable::Body)
                        ? (probeFirst ? index1 : index0)
                        : -1;
        int slot = physics_.colliderSlotOf(object, child);
        if (slot >= 0 && physics_.colliderMatches(physics_.colliders[slot], filter_)) {
            if (std::find(slots.begin(), slots.end(), slot) == slots.end()) slots.push_back(slot);
        }
        return 0.0f;
    }

    std::vector<int> slots;

private:
    const PhysicsWorld::Impl& physics_;
    QueryFilter filter_;
    const btCollisionObject& probe_;
};

} // namespace

bool PhysicsWorld::Impl::colliderMatches(const ColliderEntry& entry, const QueryFilter& filter) const {
    if (!entry.live || !filter.mask.contains(entry.layer)) return false;
    return entry.role != ColliderRole::Trigger || filter.triggers == QueryTriggers::Collide;
}

// A library object exists only for a live collider or body, and only a trigger's has no contact
// response, so the layer tag decides for every object but a trigger's.
bool PhysicsWorld::Impl::objectMayMatch(const btCollisionObject& object, const QueryFilter& filter) const {
    if ((static_cast<uint32_t>(object.getUserIndex3()) & filter.mask.bits) == 0) return false;
    if (object.getUserIndex2() == static_cast<int>(PhysicsTable::Body) || object.hasContactResponse())
        return true;
    return colliderMatches(colliders[object.getUserIndex()], filter);
}

void PhysicsWorld::Impl::refreshChildLayers(BodyEntry& owner) {
    owner.childLayers = 0;
    for (int child : owner.children)
        owner.childLayers |= 1u << colliders[child].layer;
    owner.body->setUserIndex3(static_cast<int>(owner.childLayers));
}

template <class Test> void PhysicsWorld::Impl::forEachUnlisted(const QueryFilter& filter, Test&& test) const {
    if (filter.triggers != QueryTriggers::Collide) return;
    for (const ColliderEntry& entry : colliders) {
        if (entry.object && !entry.inBroadphase && colliderMatches(entry, filter)) test(*entry.object);
    }
}

btTransform PhysicsWorld::Impl::shapeTransform(const ColliderEntry& entry) const {
    if (entry.role == ColliderRole::BodyChild) {
        const BodyEntry& body = bodies[entry.body];
        return body.body->getWorldTransform() * body.compound->getChildTransform(entry.childIndex);
    }
    return entry.object->getWorldTransform();
}

float PhysicsWorld::Impl::signedDistanceTo(const ColliderEntry& entry, const Vec3& worldPoint) const {
    btVector3 local = shapeTransform(entry).invXform(toBullet(worldPoint));
    return signedDistance(entry.key, toEngine(local));
}

RayHit PhysicsWorld::Impl::makeHit(int slot, const Vec3& point, const Vec3& normal, float distance) const {
    const ColliderEntry& entry = colliders[slot];
    RayHit hit;
    hit.point = point;
    hit.normal = normal;
    hit.distance = distance;
    hit.collider = entry.ref;
    if (Collider* collider = entry.ref.get()) hit.object = collider->objectRef();
    if (entry.body >= 0) hit.rigidBody = bodies[entry.body].ref;
    return hit;
}

void PhysicsWorld::Impl::castRay(const Ray& ray, float maxDistance, const QueryFilter& filter, bool all,
                                 const HitSink& sink) const {
    Vec3 direction = normalizeOrZero(ray.direction);
    float length = std::min(maxDistance, kMaxQueryDistance);
    if (direction == kZero3 || !(length > 0.0f)) return;
    btVector3 from = toBullet(ray.origin), to = toBullet(ray.origin + direction * length);
    RayCallback callback(*this, filter, ray.origin, all);
    const btTransform fromPose(btQuaternion::getIdentity(), from), toPose(btQuaternion::getIdentity(), to);
    if (length <= kBoxWalkMaxLength) {
        RayBoxCandidates candidates(callback, fromPose, toPose);
        btVector3 low = from, high = from;
        low.setMin(to);
        high.setMax(to);
        broadphase->aabbTest(low, high, candidates);
    } else {
        dynamics->rayTest(from, to, callback);
    }
    forEachUnlisted(filter, [&](btCollisionObject& object) {
        btCollisionWorld::rayTestSingle(fromPose, toPose, &object, object.getCollisionShape(),
                                        object.getWorldTransform(), callback);
    });
    callback.hits().visitSorted([&](const Found& found) {
        Vec3 normal = normalizeOrZero(toEngine(found.normal));
        if (dot(normal, direction) > 0.0f) normal = -normal; // back faces of meshes
        float distance = found.fraction * length;
        sink(makeHit(found.slot, ray.origin + direction * distance, normal, distance));
    });
}

void PhysicsWorld::Impl::castSphere(const Ray& ray, float radius, float maxDistance,
                                    const QueryFilter& filter, bool all, const HitSink& sink) const {
    Vec3 direction = normalizeOrZero(ray.direction);
    float length = std::min(maxDistance, kMaxQueryDistance);
    if (direction == kZero3 || !(length > 0.0f) || !(radius > 0.0f)) return;
    btSphereShape sphere(radius);
    btTransform from(btQuaternion::getIdentity(), toBullet(ray.origin));
    btTransform to(btQuaternion::getIdentity(), toBullet(ray.origin + direction * length));
    SweepCallback callback(*this, SphereCastAccept{*this, filter, ray.origin, radius}, all);
    dynamics->convexSweepTest(&sphere, from, to, callback);
    forEachUnlisted(filter, [&](btCollisionObject& object) {
        btCollisionWorld::objectQuerySingle(&sphere, from, to, &object, object.getCollisionShape(),
                                            object.getWorldTransform(), callback, 0.0f);
    });
    callback.hits().visitSorted([&](const Found& found) {
        sink(makeHit(found.slot, toEngine(found.point), normalizeOrZero(toEngine(found.normal)),
                     found.fraction * length));
    });
}

std::vector<Collider*> PhysicsWorld::Impl::overlap(btCollisionShape& shape, const btTransform& pose,
                                                   const QueryFilter& filter) const {
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(pose);
    OverlapCallback callback(*this, filter, probe);
    dynamics->contactTest(&probe, callback);
    forEachUnlisted(filter,
                    [&](btCollisionObject& object) { dynamics->contactPairTest(&probe, &object, callback); });
    std::sort(callback.slots.begin(), callback.slots.end(),
              [this](int a, int b) { return colliders[a].order < colliders[b].order; });
    std::vector<Collider*> out;
    out.reserve(callback.slots.size());
    for (int slot : callback.slots) {
        if (Collider* collider = colliders[slot].ref.get()) out.push_back(collider);
    }
    return out;
}

std::optional<SweepHit> PhysicsWorld::Impl::sweepMover(int moverSlot, const Vec3& from,
                                                       const Vec3& to) const {
    const ColliderEntry& mover = colliders[moverSlot];
    auto* capsule = static_cast<const btConvexShape*>(mover.shape.shape.get());
    btVector3 direction = toBullet(to - from);
    if (direction.length2() < 1e-12f) return std::nullopt;
    SweepCallback callback(*this, MoverAccept{*this, moverSlot, direction}, false);
    dynamics->convexSweepTest(capsule, btTransform(btQuaternion::getIdentity(), toBullet(from)),
                              btTransform(btQuaternion::getIdentity(), toBullet(to)), callback);
    std::optional<SweepHit> nearest;
    callback.hits().visitSorted([&](const Found& found) {
        nearest = SweepHit{found.fraction, toEngine(found.point), normalizeOrZero(toEngine(found.normal))};
    });
    return nearest;
}

void PhysicsWorld::Impl::placeMover(int moverSlot, const Vec3& nodePosition) {
    ColliderEntry& mover = colliders[moverSlot];
    Collider& collider = *mover.ref.get();
    mover.nodePose = {nodePosition, collider.node().rotation()};
    mover.object->setWorldTransform(toBullet(mover.nodePose) *
                                    btTransform(btQuaternion::getIdentity(), toBullet(mover.key.offset)));
    dynamics->updateSingleAabb(mover.object.get());
}

} // namespace engine
