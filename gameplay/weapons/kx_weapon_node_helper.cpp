/*
 * Publishes the marker's four fields by name, offering the same six shape names for both reference
 * meshes, and adds no behaviour at run time.
 */
#include "gameplay/weapons/kx_weapon_node_helper.h"

namespace kx {

using namespace engine;

void KxWeaponNodeHelper::describe(TypeBuilder<KxWeaponNodeHelper>& t) {
    const std::vector<std::string> meshes{"Box", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"};
    t.enumField("WeaponReference", &KxWeaponNodeHelper::WeaponReference, meshes);
    t.enumField("grenadeReference", &KxWeaponNodeHelper::grenadeReference, meshes);
    t.field("meshScale", &KxWeaponNodeHelper::meshScale);
    t.field("useGrenade", &KxWeaponNodeHelper::useGrenade);
}

} // namespace kx
