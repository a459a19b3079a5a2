#pragma once

// The editor's free camera: it circles a target point on the ground. Right drag orbits, middle
// drag (or Shift with right drag) pans along the ground, the wheel zooms; `toggleTopDown`
// switches between the perspective view and an orthographic view straight down.

#include "engine/core/math.h"
#include "engine/core/ray.h"

#include <optional>

namespace engine {
class Camera;
class InputSystem;
} // namespace engine

namespace kx::editor {

class EditorCamera {
public:
    // Reads this frame's drags and wheel; `pointerFree`: the panels do not hold the pointer.
    void update(const engine::InputSystem& input, bool pointerFree);
    void toggleTopDown() { topDown_ = !topDown_; }
    bool topDown() const { return topDown_; }
    // Looks at `target` from the current direction and distance.
    void focus(const engine::Vec3& target) { target_ = target; }

    // Places and sets up `camera` for the current view.
    void apply(engine::Camera& camera) const;

    engine::Vec3 target() const { return target_; }
    float distance() const { return distance_; }

private:
    void orbit(engine::Vec2 delta);
    void pan(engine::Vec2 delta);

    engine::Vec3 target_{0.0f};
    float yaw_ = 0.0f;       // degrees about +y; 0 looks along +z
    float pitch_ = 50.0f;    // degrees down from the horizon
    float distance_ = 22.0f; // metres from the target
    bool topDown_ = false;
};

// Where the ray meets the ground plane y = 0; nothing when it runs parallel or away from it.
std::optional<engine::Vec3> groundPoint(const engine::Ray& ray);

} // namespace kx::editor
