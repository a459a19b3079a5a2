#pragma once

// Pinch zoom and drag pan of the scene's main camera when it is orthographic (map-style
// views): two fingers zoom, one finger pans; elsewhere the mouse wheel zooms and the left
// button pans. The orthographic size stays between the converted zoom limits and the camera's
// x and y inside the bounds.
//
// Limits: the designer's maxZoomInLevel (percent) and maxZoomOutLevel become the smallest and
// largest orthographic size at start (defaults 1 and 20). A pair given the wrong way round
// (minimum above maximum) is swapped with one warning. Without a main camera the component
// does nothing.

#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "engine/scene/component.h"

namespace kx {

class OrthoZoomAndPan : public engine::Reflect<OrthoZoomAndPan, engine::Component> {
public:
    static constexpr const char* kTypeName = "OrthoZoomAndPan";
    static void describe(engine::TypeBuilder<OrthoZoomAndPan>& t);

    static constexpr const char* kReturnCanPanToTrue = "ReturnCanPanToTrue";
    static constexpr float kPanPauseAfterPinch = 0.2f; // seconds

    engine::Vec3 startTouchPosition{0.0f};  // world point under the pointer when the drag began
    engine::Vec3 panDirection{0.0f};        // start minus the current world point
    engine::Ref<engine::Camera> mainCamera; // found before the first frame
    bool canPan = true;
    bool enableZoom = true;
    float zoomSpeed = 1.0f;
    float maxZoomInLevel = 100.0f; // percent; the smallest orthographic size from start on
    float maxZoomOutLevel = 40.0f; // the largest orthographic size from start on
    bool enablePan = true;
    float panSpeed = 0.5f;
    bool enableXAxisPan = true, enableYAxisPan = true;
    float minXBounds = -30.0f, maxXBounds = 30.0f; // world x range of the camera
    float minYBounds = -5.0f, maxYBounds = 12.0f;  // world y range of the camera

    void onStart() override;
    void update() override;

    void ReturnCanPanToTrue() { canPan = true; }

    // Orthographic size minus zoomSpeed * amount * 2, kept within the zoom limits.
    void Zoom(float amount);
    // Moves the camera by the direction scaled by panSpeed, on the enabled axes, then keeps it
    // in bounds.
    void Pan(engine::Vec3 direction);

private:
    void convertZoomLimits();
    void orderLimits(float& minimum, float& maximum, const char* minimumName, const char* maximumName);
    bool pointerOnUi() const;
    void mouseStep();
    void touchStep();
    engine::Vec3 worldPoint(engine::Vec2 screenPoint) const;
};

} // namespace kx
