// Which pairs may touch, and the trigger / collision callbacks after each step.
//
// A pair is considered when the layers collide, the two sides do not belong to the same body,
// and: for a trigger pair, at least one side can move (a body, a collider riding with one, or a
// mover); for a solid pair, at least one side is a dynamic body. The narrow phase leaves a
// manifold per pair; a trigger pair overlaps while a point has negative distance, a solid pair
// touches while a point is within kTouchDistance. Pairs are keyed by the registration order of
// their two colliders, so iterating the map gives the fixed dispatch order.

#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/world.h"

#include <algorithm>

namespace engine {

namespace {

constexpr float kTouchDistance = 0.01f; // metres; resting contacts hover around zero

struct Side {
    int layer = 0;
    int owner = -1;       // body slot, -1 for none
    bool canMove = false; // a body, a rider of one or a mover
    bool dynamic = false; // a non-kinematic body
    bool trigger = false;
};

// Every component of the collider's object, and of its body's object when that is another.
std::vector<Ref<Component>> receiversOf(const Collider& collider) {
    std::vector<Ref<Component>> out;
    auto addAll = [&](const SceneObject& object) {
        for (const auto& component : object.components())
            out.emplace_back(component.get());
    };
    addAll(collider.object());
    if (const RigidBody* body = collider.attachedRigidBody(); body && &body->object() != &collider.object()) {
        addAll(body->object());
    }
    return out;
}

template <class Call> void deliver(const Collider& to, Call&& call) {
    for (const Ref<Component>& ref : receiversOf(to)) {
        Component* component = ref.get();
        if (component && component->isActiveAndEnabled() && !component->pendingDestroy()) call(*component);
    }
}

enum class TriggerPhase { Enter, Stay, Exit };

void deliverTrigger(TriggerPhase phase, Collider& a, Collider& b) {
    auto send = [phase](Component& c, Collider& other) {
        if (phase == TriggerPhase::Enter)
            c.onTriggerEnter(other);
        else if (phase == TriggerPhase::Stay)
            c.onTriggerStay(other);
        else
            c.onTriggerExit(other);
    };
    deliver(a, [&](Component& c) { send(c, b); });
    // The first side's callbacks may have removed the second.
    if (b.inPhysicsWorld() || phase == TriggerPhase::Exit) deliver(b, [&](Component& c) { send(c, a); });
}

Collision collisionSeenBy(const Collider& self, const Collider& other, const Vec3& point,
                          const Vec3& normal) {
    Collision collision;
    collision.collider = Ref<Collider>(const_cast<Collider*>(&other));
    RigidBody* otherBody = other.attachedRigidBody();
    RigidBody* selfBody = self.attachedRigidBody();
    collision.rigidBody = Ref<RigidBody>(otherBody);
    collision.object = other.objectRef();
    collision.point = point;
    collision.normal = normal;
    collision.relativeVelocity =
        (selfBody ? selfBody->velocity() : kZero3) - (otherBody ? otherBody->velocity() : kZero3);
    return collision;
}

} // namespace

int PhysicsWorld::Impl::colliderSlotOf(const btCollisionObject& object, int childIndex) const {
    if (object.getUserIndex2() != static_cast<int>(PhysicsTable::Body)) return object.getUserIndex();
    const BodyEntry& body = bodies[object.getUserIndex()];
    if (body.children.empty()) return -1;
    if (childIndex < 0 || childIndex >= static_cast<int>(body.children.size())) return body.children.front();
    return body.children[childIndex];
}

bool PhysicsWorld::Impl::pairAllowed(const btCollisionObject& a, const btCollisionObject& b) const {
    auto sideOf = [this](const btCollisionObject& object) {
        Side side;
        int index = object.getUserIndex();
        if (object.getUserIndex2() == static_cast<int>(PhysicsTable::Body)) {
            const BodyEntry& body = bodies[index];
            side.layer = body.layer;
            side.owner = index;
            side.canMove = true;
            side.dynamic = !object.isStaticOrKinematicObject();
        } else {
            const ColliderEntry& entry = colliders[index];
            side.layer = entry.layer;
            side.owner = entry.body;
            side.canMove = entry.body >= 0 || entry.role == ColliderRole::Mover;
            side.trigger = entry.role == ColliderRole::Trigger;
        }
        return side;
    };
    Side sa = sideOf(a), sb = sideOf(b);
    if (sa.owner >= 0 && sa.owner == sb.owner) return false;
    if (!layersCollide(sa.layer, sb.layer)) return false;
    if (sa.trigger || sb.trigger) return sa.canMove || sb.canMove;
    return sa.dynamic || sb.dynamic;
}

void PhysicsWorld::Impl::collectAndDispatchContacts() {
    // 1. Current pairs from the manifolds.
    std::map<PairKey, ContactPair> triggers, collisions;
    int manifolds = dispatcher->getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold& manifold = *dispatcher->getManifoldByIndexInternal(m);
        const btCollisionObject& objectA = *manifold.getBody0();
        const btCollisionObject& objectB = *manifold.getBody1();
        for (int p = 0; p < manifold.getNumContacts(); ++p) {
            const btManifoldPoint& point = manifold.getContactPoint(p);
            int slotA = colliderSlotOf(objectA, point.m_index0);
            int slotB = colliderSlotOf(objectB, point.m_index1);
            if (slotA < 0 || slotB < 0 || slotA == slotB) continue;
            const ColliderEntry& a = colliders[slotA];
            const ColliderEntry& b = colliders[slotB];
            if (!a.live || !b.live) continue;
            bool trigger = a.role == ColliderRole::Trigger || b.role == ColliderRole::Trigger;
            if (trigger ? point.getDistance() >= 0.0f : point.getDistance() > kTouchDistance) continue;
            bool aFirst = a.order < b.order;
            PairKey key = aFirst ? PairKey{a.order, b.order} : PairKey{b.order, a.order};
            auto& pairs = trigger ? triggers : collisions;
            if (pairs.count(key)) continue;
            // The manifold normal points from B toward A.
            Vec3 normal = toEngine(point.m_normalWorldOnB);
            ContactPair pair{aFirst ? a.ref : b.ref, aFirst ? b.ref : a.ref,
                             toEngine((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f),
                             aFirst ? normal : -normal};
            pairs.emplace(key, pair);
        }
    }

    // 2. Compare with the last step.
    struct TriggerEvent {
        TriggerPhase phase;
        ContactPair pair;
    };
    std::vector<TriggerEvent> triggerEvents;
    auto previous = triggerPairs.begin();
    for (const auto& [key, pair] : triggers) {
        for (; previous != triggerPairs.end() && previous->first < key; ++previous) {
            triggerEvents.push_back({TriggerPhase::Exit, previous->second});
        }
        bool stays = previous != triggerPairs.end() && previous->first == key;
        triggerEvents.push_back({stays ? TriggerPhase::Stay : TriggerPhase::Enter, pair});
        if (stays) ++previous;
    }
    for (; previous != triggerPairs.end(); ++previous)
        triggerEvents.push_back({TriggerPhase::Exit, previous->second});
    std::vector<ContactPair> collisionEnters;
    for (const auto& [key, pair] : collisions) {
        if (!collisionPairs.count(key)) collisionEnters.push_back(pair);
    }
    triggerPairs = std::move(triggers);
    collisionPairs = std::move(collisions);

    // 3. Dispatch. A collider removed by an earlier callback has had its exits already.
    for (const TriggerEvent& event : triggerEvents) {
        Collider* first = event.pair.first.get();
        Collider* second = event.pair.second.get();
        if (!first || !second || !first->inPhysicsWorld() || !second->inPhysicsWorld()) continue;
        deliverTrigger(event.phase, *first, *second);
    }
    for (const ContactPair& pair : collisionEnters) {
        Collider* first = pair.first.get();
        Collider* second = pair.second.get();
        if (!first || !second || !first->inPhysicsWorld() || !second->inPhysicsWorld()) continue;
        Collision seenByFirst = collisionSeenBy(*first, *second, pair.point, pair.normal);
        Collision seenBySecond = collisionSeenBy(*second, *first, pair.point, -pair.normal);
        deliver(*first, [&](Component& c) { c.onCollisionEnter(seenByFirst); });
        if (second->inPhysicsWorld())
            deliver(*second, [&](Component& c) { c.onCollisionEnter(seenBySecond); });
    }
}

std::vector<ContactPair> PhysicsWorld::Impl::takePairsOf(uint64_t order) {
    std::vector<ContactPair> taken;
    for (auto it = triggerPairs.begin(); it != triggerPairs.end();) {
        if (it->first.first == order || it->first.second == order) {
            taken.push_back(it->second);
            it = triggerPairs.erase(it);
        } else {
            ++it;
        }
    }
    std::erase_if(collisionPairs, [order](const auto& item) {
        return item.first.first == order || item.first.second == order;
    });
    return taken;
}

void PhysicsWorld::Impl::dispatchTriggerExits(const std::vector<ContactPair>& exits) {
    for (const ContactPair& pair : exits) {
        Collider* first = pair.first.get();
        Collider* second = pair.second.get();
        if (first && second) deliverTrigger(TriggerPhase::Exit, *first, *second);
    }
}

} // namespace engine
