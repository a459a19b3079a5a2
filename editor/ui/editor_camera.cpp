/*
 * Keeps an orbit camera as a target point, yaw, pitch and distance, which mouse input changes and
 * from which the camera's pose is then derived. `update` alters only this state, so a change shows
 * once `apply` writes it to an engine camera. A separate helper finds where a ray meets the ground
 * plane y = 0.
 */
#include "editor/ui/editor_camera.h"

#include "engine/input/input_system.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_object.h"

#include <cmath>

namespace kx::editor {
namespace {

constexpr int kRightButton = 1, kMiddleButton = 2;
constexpr float kOrbitDegreesPerPixel = 0.3f;
constexpr float kPanShareOfDistancePerPixel = 0.0015f; // a drag across ~700 px pans one distance
// Zoom multiplies: one step takes a distance of 100 to 88, a step back from 100 gives about 113.6.
constexpr float kZoomPerWheelStep = 0.88f;
constexpr float kMinPitch = 5.0f, kMaxPitch = 89.0f;
constexpr float kMinDistance = 2.0f, kMaxDistance = 400.0f;
constexpr float kTopDownPitch = 90.0f;

} // namespace

void EditorCamera::update(const engine::InputSystem& input, bool pointerFree) {
    const bool shift = input.getKey("LeftShift") || input.getKey("RightShift");
    const engine::Vec2 delta = input.mouseDelta();
    // Panning is tested first so that shift with the right button does not also orbit.
    // `pointerFree` gates the wheel alone, not the drags.
    if (input.getMouseButton(kMiddleButton) || (shift && input.getMouseButton(kRightButton)))
        pan(delta);
    else if (input.getMouseButton(kRightButton) && !topDown_)
        orbit(delta);
    if (pointerFree && input.mouseWheel() != 0.0f)
        distance_ = engine::clamp(distance_ * std::pow(kZoomPerWheelStep, input.mouseWheel()), kMinDistance,
                                  kMaxDistance);
}

void EditorCamera::orbit(engine::Vec2 delta) {
    yaw_ += delta.x * kOrbitDegreesPerPixel;
    // The engine's rows grow upwards: dragging up tilts the view down toward the ground.
    pitch_ = engine::clamp(pitch_ + delta.y * kOrbitDegreesPerPixel, kMinPitch, kMaxPitch);
}

// Uses yaw without pitch, so the target keeps its height. The shift scales with distance: at 100,
// a 10-pixel drag moves it 1.5 units.
void EditorCamera::pan(engine::Vec2 delta) {
    const engine::Quat heading = engine::fromEuler(0.0f, yaw_, 0.0f);
    const engine::Vec3 right = heading * engine::kRight, ahead = heading * engine::kForward;
    // The ground follows the pointer: dragging right moves the view left.
    target_ -= (right * delta.x + ahead * delta.y) * (distance_ * kPanShareOfDistancePerPixel);
}

void EditorCamera::apply(engine::Camera& camera) const {
    // `pitch_` is left untouched, so leaving the top-down view restores the earlier tilt.
    const float pitch = topDown_ ? kTopDownPitch : pitch_;
    const engine::Quat rotation = engine::fromEuler(pitch, yaw_, 0.0f);
    const engine::Vec3 position = target_ - rotation * engine::kForward * distance_;
    camera.object().node().setPositionAndRotation(position, rotation);
    camera.setOrthographic(topDown_);
    // Moving an orthographic camera back does not shrink the picture, so its size must follow the
    // distance for zoom to work.
    camera.orthographicSize = distance_ * 0.5f;
    camera.farClip = distance_ + 500.0f;
}

std::optional<engine::Vec3> groundPoint(const engine::Ray& ray) {
    // Level and rising rays give nothing, which also keeps the division below away from zero. From
    // height 10 with direction y -0.5 the distance is 20; an origin below the plane gives a
    // negative one.
    if (ray.direction.y > -1e-4f) return std::nullopt;
    const float distance = -ray.origin.y / ray.direction.y;
    if (distance < 0.0f) return std::nullopt;
    engine::Vec3 point = ray.point(distance);
    point.y = 0.0f; // exactly on the plane, whatever the rounding
    return point;
}

} // namespace kx::editor
