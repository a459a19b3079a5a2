/*
 * Ties a collider to its scene object and to the physics world: enabling registers it, disabling
 * or destroying unregisters it. Derived classes supply triangles and a box in local space, and the
 * code here brings them to world space with the node's matrix. The body a collider belongs to is
 * looked up on each call, not stored.
 */
#include "engine/physics/collider.h"

#include "engine/physics/character_mover.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/world.h"

#include <algorithm>

namespace engine {

void Collider::describe(TypeBuilder<Collider>& t) {
    t.field("isTrigger", &Collider::isTrigger);
    t.field("inBroadphase", &Collider::inBroadphase);
    t.field("center", &Collider::center);
}

RigidBody* Collider::attachedRigidBody() const {
    // Walks upward from the collider's own object, so the nearest body wins; one outside the
    // physics world is passed over.
    for (const SceneObject* o = &object(); o; o = o->node().parentObject()) {
        if (RigidBody* body = o->getComponent<RigidBody>(); body && body->inPhysicsWorld()) return body;
    }
    return nullptr;
}

Bounds Collider::bounds() const {
    Bounds local = localBounds();
    glm::mat4 toWorld = node().worldMatrix();
    Vec3 lo(kInfinity), hi(-kInfinity);
    for (int corner = 0; corner < 8; ++corner) {
        // The bits of `corner` choose the signs: 5 (binary 101) gives (+, -, +).
        Vec3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f, (corner & 4) ? 1.0f : -1.0f);
        Vec3 p = Vec3(toWorld * Vec4(local.center + local.extents * sign, 1.0f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return Bounds::fromMinMax(lo, hi);
}

bool Collider::isStaticGeometry() const {
    if (!isActiveAndEnabled() || isTrigger) return false;
    // A mover is solid and may have no body, yet it moves.
    if (dynamic_cast<const CharacterMover*>(this)) return false;
    const RigidBody* body = attachedRigidBody();
    return !body || body->isKinematic();
}

void Collider::appendWorldTriangles(std::vector<Vec3>& out) const {
    // Vertices already in `out` must not be transformed again.
    size_t first = out.size();
    appendLocalTriangles(out);
    glm::mat4 toWorld = node().worldMatrix();
    std::for_each(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
                  [&](Vec3& p) { p = Vec3(toWorld * Vec4(p, 1.0f)); });
}

void Collider::onEnable() {
    if (object().isTemplate()) return;
    world().system<PhysicsWorld>().impl().registerCollider(*this);
}

void Collider::onDisable() {
    if (PhysicsWorld* physics = world().findSystem<PhysicsWorld>()) physics->impl().unregisterCollider(*this);
}

void Collider::onDestroy() {
    onDisable();
}

} // namespace engine
