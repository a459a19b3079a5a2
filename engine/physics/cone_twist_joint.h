#pragma once

// A ball joint with a cone limit on the swing of `axis` and a limit on the twist about it, as
// used between the bones of a ragdoll. It sits on a body's object and ties that body to
// `connectedBody`, or to its place in the world when none is set. The joint is made, at the
// poses the two bodies have then, once both bodies are in the physics world.

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/field_traits.h"

namespace engine {

class RigidBody;

class ConeTwistJoint : public Reflect<ConeTwistJoint, Component> {
public:
    static constexpr const char* kTypeName = "ConeTwistJoint";
    static void describe(TypeBuilder<ConeTwistJoint>& t);

    Ref<RigidBody> connectedBody; // empty: the joint holds the body to the world
    Vec3 anchor{0.0f};            // the pivot in this node's local space, metres
    Vec3 axis{1.0f, 0.0f, 0.0f};  // twist axis in this node's local space
    float swingLimit1 = 45.0f;    // degrees, half-angle of the cone about the first swing axis
    float swingLimit2 = 45.0f;    // degrees, about the second swing axis
    float twistLimit = 20.0f;     // degrees either way about `axis`

    // The pivot in world space as the bodies stand now.
    Vec3 worldAnchor() const;
    bool isBuilt() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class PhysicsWorld;
    int physicsSlot_ = -1;
};

} // namespace engine
