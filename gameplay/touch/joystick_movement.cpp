#include "gameplay/touch/joystick_movement.h"

#include "engine/scene/field_traits.h"
#include "engine/ui/rect_transform.h"

#include <cmath>

namespace kx {

using namespace engine;

namespace {

// The Image on the first child of `object`, or null.
Image* firstChildImage(const SceneObject& object) {
    SceneObject* child = object.node().child(0);
    return child ? child->getComponent<Image>() : nullptr;
}

RectTransform* rectOf(const Ref<Image>& image) {
    Image* widget = image.get();
    return widget ? widget->rectTransform() : nullptr;
}

} // namespace

void JoystickMovement::describe(TypeBuilder<JoystickMovement>& t) {
    t.field("joystickAreaImg", &JoystickMovement::joystickAreaImg);
    t.field("joystickHandleImg", &JoystickMovement::joystickHandleImg);
    t.field("joystickHandleImgInitialPosition", &JoystickMovement::joystickHandleImgInitialPosition);
    t.field("joystickInput", &JoystickMovement::joystickInput);
    t.field("handleArea", &JoystickMovement::handleArea);
}

void JoystickMovement::onCreate() {
    if (!joystickAreaImg) joystickAreaImg = firstChildImage(object());
    if (!joystickHandleImg) {
        if (Image* area = joystickAreaImg.get()) joystickHandleImg = firstChildImage(area->object());
    }
    if (RectTransform* handle = rectOf(joystickHandleImg))
        joystickHandleImgInitialPosition = handle->anchoredPosition();
}

void JoystickMovement::onDisable() {
    release();
}

// A press is read as a drag to where the pointer went down.
void JoystickMovement::onPointerDown(const PointerEvent& event) {
    follow(event.position);
}

void JoystickMovement::onDrag(const PointerEvent& event) {
    follow(event.position);
}

void JoystickMovement::onPointerUp(const PointerEvent&) {
    if (wired()) release();
}

void JoystickMovement::follow(Vec2 screenPoint) {
    if (!wired()) return;
    Vec2 input;
    if (!readInput(screenPoint, input)) return;
    joystickInput = input;
    placeHandle();
}

// Steps 1-3: the point relative to the area's centre, in halves of the area's size, kept in
// the unit circle. An area of no width or height measures nothing and reads (0, 0).
bool JoystickMovement::readInput(Vec2 screenPoint, Vec2& input) const {
    const RectTransform* area = rectOf(joystickAreaImg);
    Vec2 local;
    if (!area || !area->screenToLocal(screenPoint, local)) return false;
    const Vec2 size = area->rectSize();
    input = Vec2(2.0f * local.x / size.x, 2.0f * local.y / size.y);
    if (!std::isfinite(input.x) || !std::isfinite(input.y)) input = kZero2;
    if (magnitude(input) > 1.0f) input = normalizeOrZero(input);
    return true;
}

// Step 4: the handle travels its own size / handleArea at full input. With no travel factor
// there is no finite place for it, so it stays at rest.
void JoystickMovement::placeHandle() {
    RectTransform* handle = rectOf(joystickHandleImg);
    if (!handle) return;
    if (handleArea == 0.0f) {
        handle->setAnchoredPosition(joystickHandleImgInitialPosition);
        return;
    }
    const Vec2 size = handle->rectSize();
    handle->setAnchoredPosition(
        Vec2(joystickInput.x * size.x / handleArea, joystickInput.y * size.y / handleArea));
}

void JoystickMovement::release() {
    joystickInput = kZero2;
    if (RectTransform* handle = rectOf(joystickHandleImg))
        handle->setAnchoredPosition(joystickHandleImgInitialPosition);
}

} // namespace kx
