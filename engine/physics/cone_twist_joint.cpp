/*
 * Registers the joint with the physics world while it is enabled and unregisters it when disabled
 * or destroyed; the constraint itself is held in the physics world's joint table, reached through
 * physicsSlot_.
 */
#include "engine/physics/cone_twist_joint.h"

#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/world.h"

namespace engine {

void ConeTwistJoint::describe(TypeBuilder<ConeTwistJoint>& t) {
    t.field("connectedBody", &ConeTwistJoint::connectedBody);
    t.field("anchor", &ConeTwistJoint::anchor);
    t.field("axis", &ConeTwistJoint::axis);
    t.field("swingLimit1", &ConeTwistJoint::swingLimit1);
    t.field("swingLimit2", &ConeTwistJoint::swingLimit2);
    t.field("twistLimit", &ConeTwistJoint::twistLimit);
}

Vec3 ConeTwistJoint::worldAnchor() const {
    return node().transformPoint(anchor);
}

bool ConeTwistJoint::isBuilt() const {
    PhysicsWorld* physics = world().findSystem<PhysicsWorld>();
    // A registered joint can still have a null constraint, so a slot alone does not mean built.
    // The slot is tested first because -1 must not index the table.
    return physics && physicsSlot_ >= 0 && physics->impl().joints[physicsSlot_].constraint != nullptr;
}

void ConeTwistJoint::onEnable() {
    if (object().isTemplate()) return;
    world().system<PhysicsWorld>().impl().registerJoint(*this);
}

void ConeTwistJoint::onDisable() {
    if (PhysicsWorld* physics = world().findSystem<PhysicsWorld>()) physics->impl().unregisterJoint(*this);
}

void ConeTwistJoint::onDestroy() {
    onDisable();
}

} // namespace engine
