#pragma once

// Turns a dead character's model into a ragdoll and gives it the death push.

#include "engine/scene/component.h"

namespace kx {

class KxCharacterRagdoll : public engine::Reflect<KxCharacterRagdoll, engine::Component> {
public:
    static constexpr const char* kTypeName = "KxCharacterRagdoll";
    static void describe(engine::TypeBuilder<KxCharacterRagdoll>& t);

    void ActivateRagdoll();
    void SetForceToRagdoll(engine::Vec3 position, engine::Vec3 force, engine::ObjectRef target);
    void SetExplosiveForce(engine::Vec3 position);

    bool ragdollActive() const { return ragdollActive_; }
    engine::Vec3 lastForce() const { return lastForce_; }
    engine::Vec3 lastForcePosition() const { return lastForcePosition_; }
    int forcesReceived() const { return forcesReceived_; }

private:
    bool ragdollActive_ = false;
    engine::Vec3 lastForce_{0.0f};
    engine::Vec3 lastForcePosition_{0.0f};
    int forcesReceived_ = 0;
};

} // namespace kx
