#pragma once

// Marks a weapon or grenade attachment node of a character model (the hands). It carries the
// reference meshes by which a level designer lines the node up in an editor; in play it does
// nothing, so the weapon and grenade nodes can be found and inspected by this component.

#include "engine/render/mesh_renderer.h"
#include "engine/scene/component.h"

namespace kx {

class KxWeaponNodeHelper : public engine::Reflect<KxWeaponNodeHelper, engine::Component> {
public:
    static constexpr const char* kTypeName = "KxWeaponNodeHelper";
    static void describe(engine::TypeBuilder<KxWeaponNodeHelper>& t);

    engine::MeshRenderer::Mesh WeaponReference = engine::MeshRenderer::Mesh::Box;     // drawn in yellow
    engine::MeshRenderer::Mesh grenadeReference = engine::MeshRenderer::Mesh::Sphere; // drawn in blue
    float meshScale = 1.0f;
    bool useGrenade = false; // the node holds grenades: the grenade reference is drawn
};

} // namespace kx
