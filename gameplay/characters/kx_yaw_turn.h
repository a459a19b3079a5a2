#pragma once

// Turning a character about the vertical only, shared by the player controllers: an aim or a
// target above or below (a ramp, a platform) must never tilt the body.

#include "engine/core/math.h"
#include "engine/scene/node.h"

namespace kx {

// Turns `body` toward `rotation` by `fraction` (0..1), keeping only the yaw.
inline void turnYawToward(engine::Node& body, const engine::Quat& rotation, float fraction) {
    const engine::Quat turned = engine::slerp(body.rotation(), rotation, fraction);
    body.setRotation(engine::fromEuler(0.0f, engine::toEuler(turned).y, 0.0f));
}

} // namespace kx
