#pragma once

// Steers its object across the sandbox floor from the player-1 movement axes ("Horizontal",
// "Vertical": keys, stick or pad) or from a touch dragged away from where it went down (the
// mouse stands in for one touch). It lets the sandbox scene be driven in a window before any
// game character is placed in it.

#include "engine/scene/component.h"

namespace kx {

class SandboxPilot : public engine::Reflect<SandboxPilot, engine::Component> {
public:
    static constexpr const char* kTypeName = "SandboxPilot";
    static void describe(engine::TypeBuilder<SandboxPilot>& t);

    float speed = 5.0f;       // metres per second at full input
    float dragRadius = 80.0f; // pixels of touch drag that give full input
    float turnSpeed = 540.0f; // degrees per second toward the direction of travel

    void update() override;

    // The steering input of this frame, each axis in -1..1 (x right, y forward).
    engine::Vec2 steering() const;
};

} // namespace kx
