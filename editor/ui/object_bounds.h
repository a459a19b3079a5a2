#pragma once

// What the editor picks and outlines: the world-space box around the meshes an object draws
// (its own and its children's), and whether a ray from the pointer hits it.

#include "engine/core/math.h"
#include "engine/core/ray.h"

#include <array>
#include <optional>

namespace engine {
class SceneObject;
}

namespace kx::editor {

struct WorldBox {
    engine::Vec3 min{0.0f};
    engine::Vec3 max{0.0f};
    // Bit 0 of the index picks max.x, bit 1 max.y, bit 2 max.z.
    std::array<engine::Vec3, 8> corners() const;
};

// The box around every mesh renderer in `object`'s tree; nothing when it draws no mesh.
std::optional<WorldBox> meshBounds(const engine::SceneObject& object);
// The distance along the ray to where it enters the box; nothing when it misses.
std::optional<float> rayHitDistance(const engine::Ray& ray, const WorldBox& box);
// The corners of a local box (centre, size) placed by `object`'s node.
std::array<engine::Vec3, 8> placedBox(const engine::SceneObject& object, const engine::Vec3& center,
                                      const engine::Vec3& size);

} // namespace kx::editor
