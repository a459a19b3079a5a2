#include "app/sandbox_pilot.h"

#include "engine/input/input_system.h"
#include "engine/physics/character_mover.h"
#include "engine/scene/world.h"

namespace kx {

using namespace engine;

void SandboxPilot::describe(TypeBuilder<SandboxPilot>& t) {
    t.field("speed", &SandboxPilot::speed);
    t.field("dragRadius", &SandboxPilot::dragRadius);
    t.field("turnSpeed", &SandboxPilot::turnSpeed);
}

Vec2 SandboxPilot::steering() const {
    InputSystem& input = world().system<InputSystem>();
    Vec2 axes(input.getAxis("Horizontal"), input.getAxis("Vertical"));
    // A touch held down steers like a thumb stick centred where it went down.
    for (const Touch& touch : input.touches()) {
        if (touch.finished() || dragRadius <= 0.0f) continue;
        axes = (touch.position - touch.pressPosition) / dragRadius;
        break;
    }
    const float length = magnitude(axes);
    return length > 1.0f ? axes / length : axes;
}

void SandboxPilot::update() {
    const Vec2 input = steering();
    const Vec3 direction(input.x, 0.0f, input.y);
    if (magnitude(direction) < 1e-3f) return;
    const Vec3 displacement = direction * speed * time().deltaTime;
    // With a capsule mover it slides along walls and crates instead of passing through them.
    if (auto* mover = getComponent<CharacterMover>()) {
        mover->move(displacement);
    } else {
        node().translate(displacement);
    }
    const Quat facing = lookRotation(direction, kUp);
    node().setRotation(rotateTowards(node().rotation(), facing, turnSpeed * time().deltaTime));
}

} // namespace kx
