/*
 * Declares the mesh settings that content can set, listing shape names in the order of the Mesh
 * enumerators.
 */
#include "engine/render/mesh_renderer.h"

namespace engine {

void MeshRenderer::describe(TypeBuilder<MeshRenderer>& t) {
    t.enumField("mesh", &MeshRenderer::mesh, {"Box", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"});
    t.field("skinned", &MeshRenderer::skinned);
    t.field("castShadows", &MeshRenderer::castShadows);
}

} // namespace engine
