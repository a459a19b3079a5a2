/*
 * Computes world-space boxes around objects and tests rays against them. meshBounds takes a local
 * box for each mesh renderer, has placedBox carry its corners through that renderer's node, and
 * grows one axis-aligned box around the results. Rays are tested against that box, not the mesh,
 * so a rotated object can be hit slightly outside its shape.
 */
#include "editor/ui/object_bounds.h"

#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene_object.h"

#include <algorithm>
#include <limits>

namespace kx::editor {
namespace {

// Half the size of each primitive mesh in its own space (the capsule and cylinder stand 2 m).
engine::Vec3 halfExtents(engine::MeshRenderer::Mesh mesh) {
    using Mesh = engine::MeshRenderer::Mesh;
    switch (mesh) {
    case Mesh::Capsule:
    case Mesh::Cylinder:
        return {0.5f, 1.0f, 0.5f};
    case Mesh::Plane:
        return {5.0f, 0.0f, 5.0f};
    case Mesh::Quad:
        return {0.5f, 0.5f, 0.0f};
    default:
        return engine::Vec3(0.5f);
    }
}

} // namespace

std::array<engine::Vec3, 8> WorldBox::corners() const {
    std::array<engine::Vec3, 8> out;
    for (int i = 0; i < 8; ++i)
        out[i] = {(i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z};
    return out;
}

std::array<engine::Vec3, 8> placedBox(const engine::SceneObject& object, const engine::Vec3& center,
                                      const engine::Vec3& size) {
    std::array<engine::Vec3, 8> out;
    for (int i = 0; i < 8; ++i) {
        // Halves make size the full extent: a size of 4 around centre 1 spans -1 to 3. The bit
        // order matches WorldBox::corners, so MarkupLines::addBox accepts either result.
        const engine::Vec3 sign{(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f};
        out[i] = object.node().transformPoint(center + size * sign);
    }
    return out;
}

std::optional<WorldBox> meshBounds(const engine::SceneObject& object) {
    std::optional<WorldBox> box;
    for (const engine::MeshRenderer* mesh : object.getComponentsInChildren<engine::MeshRenderer>()) {
        for (const engine::Vec3& corner :
             placedBox(mesh->object(), engine::Vec3(0.0f), halfExtents(mesh->mesh) * 2.0f)) {
            // Starts from the first corner; a default box would wrongly take in the world origin.
            if (!box) box = WorldBox{corner, corner};
            box->min = glm::min(box->min, corner);
            box->max = glm::max(box->max, corner);
        }
    }
    return box;
}

std::optional<float> rayHitDistance(const engine::Ray& ray, const WorldBox& box) {
    // Slabs: the ray is inside the box between the latest entry and the earliest exit.
    float enter = 0.0f, leave = std::numeric_limits<float>::max();
    for (int axis = 0; axis < 3; ++axis) {
        const float origin = ray.origin[axis], direction = ray.direction[axis];
        // A ray parallel to this pair of faces cannot be divided by its direction; it misses
        // unless it starts between them.
        if (std::abs(direction) < 1e-8f) {
            if (origin < box.min[axis] || origin > box.max[axis]) return std::nullopt;
            continue;
        }
        float near = (box.min[axis] - origin) / direction, far = (box.max[axis] - origin) / direction;
        // A ray going in the negative direction meets the max face first: from 5 with direction
        // -1, a box from 0 to 2 gives 5 and 3, swapped to 3 and 5.
        if (near > far) std::swap(near, far);
        enter = std::max(enter, near);
        leave = std::min(leave, far);
        // Since enter starts at 0, a box wholly behind the origin has a negative leave and counts
        // as a miss.
        if (enter > leave) return std::nullopt;
    }
    // This is 0 when the ray starts inside the box.
    return enter;
}

} // namespace kx::editor
