/*
 * Casts one ray when the effect starts and leaves a decal where it lands; all the work happens
 * once, in onStart(), which gives up without a decal if the template, physics, direction or hit is
 * missing.
 */
#include "gameplay/weapons/kx_decal_creator.h"

#include "engine/physics/physics_world.h"
#include "engine/scene/world.h"
#include "gameplay/weapons/hit_targets.h"

namespace kx {

using namespace engine;

void KxDecalCreator::describe(TypeBuilder<KxDecalCreator>& t) {
    t.field("DecalMesh", &KxDecalCreator::DecalMesh);
    t.field("Direction", &KxDecalCreator::Direction);
    t.field("Offset", &KxDecalCreator::Offset);
    t.field("RandomRotation", &KxDecalCreator::RandomRotation);
    t.field("RandomScale", &KxDecalCreator::RandomScale);
}

void KxDecalCreator::onStart() {
    if (!DecalMesh) return;
    const float turn = random().range(-RandomRotation, RandomRotation);
    auto* physics = world().findSystem<PhysicsWorld>();
    const Vec3 direction = normalizeOrZero(Direction);
    if (!physics || direction == kZero3) return;
    const std::optional<RayHit> found = physics->raycast(
        Ray{node().position(), direction}, kInfinity, hit::defaultRayLayers(world()), QueryTriggers::Ignore);
    if (!found) return;
    InstantiateOptions options;
    options.position = found->point + Offset;
    options.rotation = fromEuler(node().eulerAngles() + Vec3(0.0f, turn, 0.0f));
    SceneObject* decal = world().instantiate(DecalMesh, options);
    if (!decal) return;
    // Added to the template's own scale: scale 1 with RandomScale 0.5 ends between 1 and 1.5,
    // equally on all axes.
    const float grow = random().range(0.0f, RandomScale);
    decal->node().setLocalScale(decal->node().localScale() + Vec3(grow));
    // Attached last and with its world pose kept, so the surface's own scale does not distort the
    // size just set.
    if (SceneObject* surface = found->object.get()) decal->node().setParent(surface, true);
}

} // namespace kx
