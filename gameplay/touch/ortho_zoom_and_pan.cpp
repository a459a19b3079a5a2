/*
 * Turns mouse and touch input into movement and size changes of the main camera. At start the
 * camera is looked up and the limits are converted and put in order, which must happen before the
 * first clamp. After that each update runs the mouse step and then the touch step, unless the UI
 * has the pointer. Both steps share startTouchPosition and panDirection and end in the same Zoom
 * and Pan, so the limits are applied in one place for either kind of input.
 */
#include "gameplay/touch/ortho_zoom_and_pan.h"

#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/world.h"
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace kx {

using namespace engine;

void OrthoZoomAndPan::describe(TypeBuilder<OrthoZoomAndPan>& t) {
    t.field("startTouchPosition", &OrthoZoomAndPan::startTouchPosition);
    t.field("panDirection", &OrthoZoomAndPan::panDirection);
    t.field("mainCamera", &OrthoZoomAndPan::mainCamera);
    t.field("canPan", &OrthoZoomAndPan::canPan);
    t.field("enableZoom", &OrthoZoomAndPan::enableZoom);
    t.field("zoomSpeed", &OrthoZoomAndPan::zoomSpeed);
    t.field("maxZoomInLevel", &OrthoZoomAndPan::maxZoomInLevel);
    t.field("maxZoomOutLevel", &OrthoZoomAndPan::maxZoomOutLevel);
    t.field("enablePan", &OrthoZoomAndPan::enablePan);
    t.field("panSpeed", &OrthoZoomAndPan::panSpeed);
    t.field("enableXAxisPan", &OrthoZoomAndPan::enableXAxisPan);
    t.field("enableYAxisPan", &OrthoZoomAndPan::enableYAxisPan);
    t.field("minXBounds", &OrthoZoomAndPan::minXBounds);
    t.field("maxXBounds", &OrthoZoomAndPan::maxXBounds);
    t.field("minYBounds", &OrthoZoomAndPan::minYBounds);
    t.field("maxYBounds", &OrthoZoomAndPan::maxYBounds);
    // touchStep passes this same name to callLater, so the registration and the constant have to
    // stay in step.
    t.message(kReturnCanPanToTrue, &OrthoZoomAndPan::ReturnCanPanToTrue);
}

void OrthoZoomAndPan::onStart() {
    mainCamera = Camera::main(world());
    const Camera* camera = mainCamera.get();
    if (!camera) {
        log().warning("OrthoZoomAndPan on '" + object().name() +
                      "': the scene has no main camera; zoom and pan are off");
        return;
    }
    // A camera that is not orthographic is only reported; the set-up below still runs and update
    // still acts on it.
    if (!camera->orthographic())
        log().error("This script only works with Orthographic camera. For Prespective camera use the other "
                    "prefab: PRESPECTCamSimpleZoomAndPan");
    // Touches drive pan and zoom themselves; a simulated mouse would pan a second time.
    world().system<InputSystem>().devices().setSimulateMouseWithTouches(false);
    convertZoomLimits();
    orderLimits(minXBounds, maxXBounds, "minXBounds", "maxXBounds");
    orderLimits(minYBounds, maxYBounds, "minYBounds", "maxYBounds");
}

// The designer's percent becomes the smallest size: 100 % -> 1, 0 % -> 51.
void OrthoZoomAndPan::convertZoomLimits() {
    // The conversion overwrites the designer's value, so it must run once only: a second pass
    // would turn the 1 made from 100 % into 50.5.
    maxZoomInLevel = std::abs(maxZoomInLevel * 0.5f - 50.0f) + 1.0f;
    maxZoomOutLevel = maxZoomOutLevel * 0.5f;
    // With 60 and 40 the sizes come out as |30 - 50| + 1 = 21 and 20, which is the wrong way round
    // and gets swapped to 20 and 21.
    orderLimits(maxZoomInLevel, maxZoomOutLevel, "maxZoomInLevel", "maxZoomOutLevel");
}

void OrthoZoomAndPan::orderLimits(float& minimum, float& maximum, const char* minimumName,
                                  const char* maximumName) {
    // std::clamp in Zoom and Pan requires minimum <= maximum; equal limits are accepted and pin
    // the value.
    if (minimum <= maximum) return;
    log().warning("OrthoZoomAndPan on '" + object().name() + "': " + minimumName + " (" +
                  std::to_string(minimum) + ") is above " + maximumName + " (" + std::to_string(maximum) +
                  "); the two are swapped");
    std::swap(minimum, maximum);
}

void OrthoZoomAndPan::update() {
    if (!mainCamera || pointerOnUi()) return;
    mouseStep();
    touchStep();
}

bool OrthoZoomAndPan::pointerOnUi() const {
    const UiSystem* ui = world().findSystem<UiSystem>();
    // A selected UI element blocks the camera even when the pointer is elsewhere. Without a UI
    // system nothing blocks it.
    return ui && (ui->selected() || ui->isPointerOverUi());
}

void OrthoZoomAndPan::mouseStep() {
    InputSystem& input = world().system<InputSystem>();
    if (enablePan) {
        if (input.getMouseButtonDown(0)) startTouchPosition = worldPoint(input.mousePosition());
        if (input.getMouseButton(0)) {
            // Both points are in world space, and the current one is recomputed after the camera
            // has moved. With panSpeed 0.5, a start at x = 4 and a pointer at x = 2 move the
            // camera by 1; the pointer held still then reads 3, so each frame closes half of the
            // remaining gap.
            panDirection = startTouchPosition - worldPoint(input.mousePosition());
            Pan(panDirection);
        }
    }
    if (enableZoom) Zoom(input.getAxis("Mouse ScrollWheel"));
}

// Two fingers pinch; one finger pans. A pinch holds panning back until a short while after
// one of its fingers lifts (or is cancelled), so the lifted pinch does not jerk the camera.
void OrthoZoomAndPan::touchStep() {
    const auto& touches = world().system<InputSystem>().touches();
    if (touches.size() == 2 && enableZoom) {
        const Touch& a = touches[0];
        const Touch& b = touches[1];
        // Subtracting each finger's delta gives last frame's positions, so no pinch state has to
        // be stored. Fingers going from 200 to 210 apart give +10, which zooms in.
        const float previous = distance(a.position - a.delta, b.position - b.delta);
        const float current = distance(a.position, b.position);
        Zoom(current - previous);
        canPan = false;
        if (a.finished() || b.finished()) callLater(kReturnCanPanToTrue, kPanPauseAfterPinch);
        return;
    }
    if (touches.size() != 1 || !enablePan) return;
    const Touch& touch = touches.front();
    if (touch.phase == TouchPhase::Began) {
        startTouchPosition = worldPoint(touch.position);
    } else if (touch.phase == TouchPhase::Moved) {
        panDirection = startTouchPosition - worldPoint(touch.position);
        // canPan gates touch panning only; mouseStep does not look at it.
        if (canPan) Pan(panDirection);
    }
}

void OrthoZoomAndPan::Zoom(float amount) {
    Camera* camera = mainCamera.get();
    if (!camera) return;
    camera->orthographicSize =
        std::clamp(camera->orthographicSize - zoomSpeed * amount * 2.0f, maxZoomInLevel, maxZoomOutLevel);
}

void OrthoZoomAndPan::Pan(Vec3 direction) {
    Camera* camera = mainCamera.get();
    if (!camera) return;
    const float dx = enableXAxisPan ? direction.x * panSpeed : 0.0f;
    const float dy = enableYAxisPan ? direction.y * panSpeed : 0.0f;
    Vec3 position = camera->node().position() + Vec3(dx, dy, 0.0f);
    // A disabled axis is neither moved nor clamped, so a camera placed outside the bounds on that
    // axis stays there. On an enabled axis even a zero direction pulls the camera back inside.
    if (enableXAxisPan) position.x = std::clamp(position.x, minXBounds, maxXBounds);
    if (enableYAxisPan) position.y = std::clamp(position.y, minYBounds, maxYBounds);
    camera->node().setPosition(position);
}

Vec3 OrthoZoomAndPan::worldPoint(Vec2 screenPoint) const {
    const Camera* camera = mainCamera.get();
    return camera ? camera->screenToWorldPoint(Vec3(screenPoint.x, screenPoint.y, 0.0f)) : Vec3(0.0f);
}

} // namespace kx
