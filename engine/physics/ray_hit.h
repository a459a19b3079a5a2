#pragma once

#include "engine/core/math.h"
#include "engine/scene/object_ref.h"

namespace engine {

class Collider;
class RigidBody;

// Whether a query reports trigger colliders.
enum class QueryTriggers { Ignore, Collide };

// One hit of a ray or sphere cast.
struct RayHit {
    Vec3 point{0.0f};      // world space; for a sphere cast, the contact point on the collider
    Vec3 normal{0.0f};     // unit surface normal at the hit, facing the caster
    float distance = 0.0f; // metres along the ray from its origin
    Ref<Collider> collider;
    ObjectRef object;         // the collider's object
    Ref<RigidBody> rigidBody; // the body the collider belongs to; empty for static colliders
};

} // namespace engine
