/*
 * Computes a camera's pixel rect, its matrices and the conversions between world, viewport and
 * screen points. Viewport space is the hub: screen conversions go through it, and rays are built
 * from viewport points. The point conversions work from the node's pose and the view's half extent
 * instead of inverting the matrices, so both routes must agree on field of view, size and aspect.
 * Nothing is cached, so a changed field or screen size counts from the next call.
 */
#include "engine/render/camera.h"

#include "engine/render/render_system.h"
#include "engine/scene/world.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

void Camera::describe(TypeBuilder<Camera>& t) {
    t.enumField("projection", &Camera::projection, {"Perspective", "Orthographic"});
    t.field("fieldOfView", &Camera::fieldOfView, strictlyBetween(0, 180));
    t.field("orthographicSize", &Camera::orthographicSize, atLeast(0));
    t.field("nearClip", &Camera::nearClip, atLeast(0));
    t.field("farClip", &Camera::farClip, atLeast(0));
    t.field("viewport", &Camera::viewport);
    t.field("cullingMask", &Camera::cullingMask);
    t.field("depth", &Camera::depth);
    t.enumField("clear", &Camera::clear, {"Color", "Depth", "Nothing"});
    t.field("clearColor", &Camera::clearColor);
}

const Screen& Camera::screen() const {
    return world().system<RenderSystem>().screen();
}

PixelRect Camera::pixelRect(const Screen& screen) const {
    float x0 = std::clamp(viewport.x, 0.0f, 1.0f);
    float y0 = std::clamp(viewport.y, 0.0f, 1.0f);
    // The far edges are clipped, not the width, so a rect hanging off the screen keeps only its
    // visible part. With x -0.25 and width 0.5 on an 800 pixel screen, the edges become 0 and
    // 0.25, giving 200 pixels.
    float x1 = std::clamp(viewport.x + viewport.z, 0.0f, 1.0f);
    float y1 = std::clamp(viewport.y + viewport.w, 0.0f, 1.0f);
    float width = static_cast<float>(screen.width);
    float height = static_cast<float>(screen.height);
    return {x0 * width, y0 * height, std::max(0.0f, x1 - x0) * width, std::max(0.0f, y1 - y0) * height};
}

PixelRect Camera::pixelRect() const {
    return pixelRect(screen());
}

float Camera::aspect() const {
    PixelRect rect = pixelRect();
    // A rect without height gives 1, which avoids a division by zero.
    return rect.height > 0.0f ? rect.width / rect.height : 1.0f;
}

glm::mat4 Camera::viewMatrix() const {
    // Only position and rotation enter the pose; the node's scale has no effect on the view.
    glm::mat4 pose = glm::translate(glm::mat4(1.0f), node().position()) * glm::mat4_cast(node().rotation());
    return glm::inverse(pose);
}

glm::mat4 Camera::projectionMatrix() const {
    if (orthographic()) {
        float halfWidth = orthographicSize * aspect();
        return glm::orthoLH_NO(-halfWidth, halfWidth, -orthographicSize, orthographicSize, nearClip, farClip);
    }
    return glm::perspectiveLH_NO(fieldOfView * kDeg2Rad, aspect(), nearClip, farClip);
}

namespace {
// Half the view's height and width at one metre in front (perspective) or at any depth
// (orthographic).
Vec2 halfExtent(const Camera& camera, float aspect) {
    // A 60 degree field of view gives tan(30°), about 0.577 metres up and down at one metre ahead.
    float halfHeight =
        camera.orthographic() ? camera.orthographicSize : std::tan(camera.fieldOfView * 0.5f * kDeg2Rad);
    return {halfHeight * aspect, halfHeight};
}
} // namespace

Vec3 Camera::worldToViewportPoint(const Vec3& world) const {
    Vec3 view = glm::inverse(node().rotation()) * (world - node().position());
    Vec2 half = halfExtent(*this, aspect());
    float scale = orthographic() ? 1.0f : view.z;
    // A point on the camera plane of a perspective view has no image; it maps to the centre.
    if (scale == 0.0f) return {0.5f, 0.5f, view.z};
    // Dividing by the half extent at the point's depth puts the view's edges at 0 and 1: at 60
    // degrees, a point 10 metres ahead and 5.77 up lands at y = 1. Behind a perspective camera the
    // negative depth mirrors x and y through the centre, so callers should check the sign of z.
    return {0.5f + 0.5f * view.x / (half.x * scale), 0.5f + 0.5f * view.y / (half.y * scale), view.z};
}

Vec3 Camera::viewportToWorldPoint(const Vec3& viewportPoint) const {
    Vec2 half = halfExtent(*this, aspect());
    // In perspective the extent grows with depth, so a z of 0 returns the camera's position
    // whatever x and y are.
    float scale = orthographic() ? 1.0f : viewportPoint.z;
    Vec3 view{(viewportPoint.x * 2.0f - 1.0f) * half.x * scale,
              (viewportPoint.y * 2.0f - 1.0f) * half.y * scale, viewportPoint.z};
    return node().position() + node().rotation() * view;
}

Vec3 Camera::viewportToScreenPoint(const Vec3& viewportPoint) const {
    PixelRect rect = pixelRect();
    return {rect.x + viewportPoint.x * rect.width, rect.y + viewportPoint.y * rect.height, viewportPoint.z};
}

Vec3 Camera::screenToViewportPoint(const Vec3& screenPoint) const {
    PixelRect rect = pixelRect();
    // An empty rect maps to 0 instead of dividing by zero.
    float x = rect.width > 0.0f ? (screenPoint.x - rect.x) / rect.width : 0.0f;
    float y = rect.height > 0.0f ? (screenPoint.y - rect.y) / rect.height : 0.0f;
    return {x, y, screenPoint.z};
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
    return viewportToScreenPoint(worldToViewportPoint(world));
}

Vec3 Camera::screenToWorldPoint(const Vec3& screenPoint) const {
    return viewportToWorldPoint(screenToViewportPoint(screenPoint));
}

Ray Camera::viewportPointToRay(const Vec3& viewportPoint) const {
    Vec3 nearPoint = viewportToWorldPoint({viewportPoint.x, viewportPoint.y, nearClip});
    if (orthographic()) return {nearPoint, node().forward()};
    // The direction is taken through a point one metre ahead because nearClip may be 0. The near
    // point would then coincide with the camera and leave no direction to normalise.
    Vec3 oneMetre = viewportToWorldPoint({viewportPoint.x, viewportPoint.y, 1.0f});
    return {nearPoint, glm::normalize(oneMetre - node().position())};
}

Ray Camera::screenPointToRay(const Vec3& screenPoint) const {
    return viewportPointToRay(screenToViewportPoint(screenPoint));
}

Camera* Camera::main(World& world) {
    for (Camera* camera : world.findComponents<Camera>()) {
        // Templates are passed over even when enabled and tagged.
        if (camera->isActiveAndEnabled() && !camera->object().isTemplate() &&
            camera->object().compareTag("MainCamera"))
            return camera;
    }
    return nullptr;
}

} // namespace engine
