#pragma once

// The on-screen thumb stick: a finger (or the mouse standing in for one) dragged inside the
// stick's area gives a two-axis input inside the unit circle.

#include "engine/scene/component.h"

namespace kx {

class JoystickMovement : public engine::Reflect<JoystickMovement, engine::Component> {
public:
    static constexpr const char* kTypeName = "JoystickMovement";
    static void describe(engine::TypeBuilder<JoystickMovement>& t);

    engine::Vec2 joystickInput{0.0f, 0.0f}; // each axis in -1..1, length at most 1

    float HorizontalInput() const { return joystickInput.x; }
    float VerticalInput() const { return joystickInput.y; }
};

} // namespace kx
