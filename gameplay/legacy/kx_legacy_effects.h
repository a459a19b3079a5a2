#pragma once

// The death and damage effects of the older single-object characters (the legacy player and the
// legacy enemy), which keep their effects themselves instead of through an actor: the copies made
// at start and the two ways a death shows.

#include "engine/core/math.h"
#include "engine/scene/object_ref.h"

namespace engine {
class Component;
class SceneObject;
} // namespace engine

namespace kx::legacy {

// A copy of `effect` at the owner's pose, deactivated and put under the shared "VFXBloodParent"
// (found by name, or created); empty without a template.
engine::ObjectRef spawnUnderBloodParent(engine::Component& owner, const engine::TemplateRef& effect);

// A copy of `effect` at the owner's pose as a child of `parent` (the owner's object when null);
// null without a template.
engine::SceneObject* spawnOnOwner(engine::Component& owner, const engine::TemplateRef& effect,
                                  engine::SceneObject* parent);

// The explosive death: the effect takes the owner's pose, shows, and is pushed from above the hit.
void explode(engine::Component& owner, engine::SceneObject& effect, const engine::Vec3& lastHitPos);

// The blood effect on the ground under the owner, turned toward the hit, at `height`, playing.
void showDeathEffect(engine::Component& owner, engine::SceneObject& effect, const engine::Vec3& lastHitPos,
                     float height);

} // namespace kx::legacy
