#pragma once

// A view into the world.
//
// Conventions: the camera looks along its node's +z with +y up and +x to the right of the
// picture (a left-handed view space). Screen points are in pixels of the whole Screen with
// the origin at the bottom-left corner; viewport points are 0..1 across this camera's own
// rect, also from the bottom-left. In both, z is the distance in metres in front of the
// camera along its forward axis. `viewport` is the normalised rect (x, y, width, height)
// of the Screen this camera draws into, origin bottom-left: a two-player horizontal split is
// (0, 0.5, 1, 0.5) for the top view and (0, 0, 1, 0.5) for the bottom one.

#include "engine/core/math.h"
#include "engine/core/ray.h"
#include "engine/render/screen.h"
#include "engine/scene/component.h"
#include "engine/scene/layers.h"

namespace engine {

// A rectangle in pixels, origin bottom-left.
struct PixelRect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    bool contains(const Vec2& p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

class Camera : public Reflect<Camera, Component> {
public:
    static constexpr const char* kTypeName = "Camera";
    static void describe(TypeBuilder<Camera>& t);

    enum class Projection { Perspective, Orthographic };
    // What the camera clears before drawing its view: colour and depth, depth only (draws over
    // the cameras before it), or nothing.
    enum class Clear { Color, Depth, Nothing };

    Projection projection = Projection::Perspective;
    float fieldOfView = 60.0f;     // vertical, degrees (perspective)
    float orthographicSize = 5.0f; // half the view height, metres (orthographic)
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    Vec4 viewport{0.0f, 0.0f, 1.0f, 1.0f}; // normalised x, y, width, height; origin bottom-left
    LayerMask cullingMask = LayerMask::all();
    float depth = 0.0f; // cameras draw in increasing depth; later ones on top
    Clear clear = Clear::Color;
    Color clearColor{0.19f, 0.3f, 0.47f, 1.0f};

    bool orthographic() const { return projection == Projection::Orthographic; }
    void setOrthographic(bool on) { projection = on ? Projection::Orthographic : Projection::Perspective; }

    // Whether objects on `layer` are drawn by this camera.
    bool seesLayer(int layer) const { return cullingMask.contains(layer); }

    // ---- sizes -------------------------------------------------------------------------------
    // This camera's rect in pixels of `screen` (the world's Screen by default). The normalised
    // rect is clipped to 0..1 first.
    PixelRect pixelRect(const Screen& screen) const;
    PixelRect pixelRect() const;
    // Width over height of the pixel rect.
    float aspect() const;

    // ---- matrices (OpenGL clip space: x, y, z in -1..1 after the divide) -------------------
    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix() const;

    // ---- conversions ---------------------------------------------------------------------
    Vec3 worldToScreenPoint(const Vec3& world) const;
    Vec3 screenToWorldPoint(const Vec3& screen) const;
    Vec3 worldToViewportPoint(const Vec3& world) const;
    Vec3 viewportToWorldPoint(const Vec3& viewportPoint) const;
    Vec3 screenToViewportPoint(const Vec3& screen) const;
    Vec3 viewportToScreenPoint(const Vec3& viewportPoint) const;
    // From the near plane through the point (x, y; z is ignored).
    Ray screenPointToRay(const Vec3& screen) const;
    Ray viewportPointToRay(const Vec3& viewportPoint) const;

    // The first enabled camera on an active object tagged "MainCamera", in creation order;
    // null when there is none.
    static Camera* main(World& world);

private:
    const Screen& screen() const;
};

} // namespace engine
