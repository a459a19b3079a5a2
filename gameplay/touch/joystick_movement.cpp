#include "gameplay/touch/joystick_movement.h"

namespace kx {

void JoystickMovement::describe(engine::TypeBuilder<JoystickMovement>& t) {
    t.field("joystickInput", &JoystickMovement::joystickInput);
}

} // namespace kx
