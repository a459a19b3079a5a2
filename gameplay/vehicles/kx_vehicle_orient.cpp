/*
 * On each late update casts one short ray down and sets the rotation only from a hit, so with the
 * empty layer mask the object keeps the rotation it has.
 */
#include "gameplay/vehicles/kx_vehicle_orient.h"

#include "engine/physics/physics_world.h"
#include "engine/scene/world.h"

namespace kx {

using namespace engine;

namespace {

constexpr float kReach = 2.0f;         // metres
const Vec3 kRayOriginOffset{1.0f};     // from the object's position
constexpr LayerMask kGroundLayers{0u}; // no layer: see the header

} // namespace

void KxVehicleOrient::lateUpdate() {
    const PhysicsWorld* physics = world().findSystem<PhysicsWorld>();
    if (!physics) return;
    // Starting 1 m up with a 2 m reach, the ray ends 1 m below the object's position.
    const Ray ray{node().position() + kRayOriginOffset, kDown};
    const std::optional<RayHit> ground = physics->raycast(ray, kReach, kGroundLayers);
    if (ground) node().setRotation(lookRotation(node().forward(), ground->normal));
}

} // namespace kx
