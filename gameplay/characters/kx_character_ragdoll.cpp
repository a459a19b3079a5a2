#include "gameplay/characters/kx_character_ragdoll.h"

#include "gameplay/actors/kx_constants.h"

namespace kx {

using namespace engine;

void KxCharacterRagdoll::describe(TypeBuilder<KxCharacterRagdoll>& t) {
    t.message(msg::SetExplosiveForce, &KxCharacterRagdoll::SetExplosiveForce);
}

// Records the request; the bones, joints and the physical push arrive with the ragdoll's own code.
void KxCharacterRagdoll::ActivateRagdoll() { ragdollActive_ = true; }

void KxCharacterRagdoll::SetForceToRagdoll(Vec3 position, Vec3 force, ObjectRef) {
    lastForcePosition_ = position;
    lastForce_ = force;
    ++forcesReceived_;
}

void KxCharacterRagdoll::SetExplosiveForce(Vec3 position) { lastForcePosition_ = position; }

} // namespace kx
