#pragma once

// The on-screen thumb stick: a finger (or the mouse standing in for one) dragged inside the
// stick's area gives a two-axis input inside the unit circle, and the handle follows it.
//
// Layout, from the scene: this object receives the pointers; its first child carries the area
// Image (pivot at its centre, so its edges read +-1) and the area's first child the handle
// Image. A stick missing either image ignores pointers.

#include "engine/scene/component.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_handler.h"

namespace kx {

class JoystickMovement : public engine::Reflect<JoystickMovement, engine::Component>,
                         public engine::PointerHandler {
public:
    static constexpr const char* kTypeName = "JoystickMovement";
    static void describe(engine::TypeBuilder<JoystickMovement>& t);

    engine::Ref<engine::Image> joystickAreaImg;          // found at creation when not set
    engine::Ref<engine::Image> joystickHandleImg;        // found at creation when not set
    engine::Vec2 joystickHandleImgInitialPosition{0, 0}; // the handle's anchored position at rest
    engine::Vec2 joystickInput{0.0f, 0.0f};              // each axis in -1..1, length at most 1
    float handleArea = 0.6f; // the handle travels its own size / handleArea at full input

    float HorizontalInput() const { return joystickInput.x; }
    float VerticalInput() const { return joystickInput.y; }

    void onCreate() override;
    void onDisable() override;

    void onPointerDown(const engine::PointerEvent& event) override;
    void onDrag(const engine::PointerEvent& event) override;
    void onPointerUp(const engine::PointerEvent& event) override;

private:
    // Input from a pointer at `screenPoint`, then the handle placed by it.
    void follow(engine::Vec2 screenPoint);
    // The input inside the unit circle for a pointer at `screenPoint`; false when the area
    // cannot convert it.
    bool readInput(engine::Vec2 screenPoint, engine::Vec2& input) const;
    void placeHandle();
    // Input (0, 0), the handle at rest.
    void release();
    bool wired() const { return joystickAreaImg && joystickHandleImg; }
};

} // namespace kx
