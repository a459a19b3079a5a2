#pragma once

// The lookups and effects that weapons, projectiles and beams share when they hit something:
// which party an object belongs to, the message sequence that damages props, pushes and
// effects placed on the surface hit.
//
// Destroyable props and vehicles are found by their component's type name ("KxDestroyableActor",
// "KxVehicle") and their team read from its "team" field, so these rules hold for any class of
// those names (and classes derived from them) without this folder depending on theirs.

#include "engine/core/math.h"
#include "engine/scene/layers.h"
#include "engine/scene/object_ref.h"

#include <optional>
#include <string_view>

namespace engine {
class Component;
class SceneObject;
class World;
} // namespace engine

namespace kx {

class KxActor;
class KxActorUtils;

namespace hit {

inline constexpr const char* kVehicleType = "KxVehicle";

// Every layer except "IgnoreRaycast": what a query without an explicit mask sees.
engine::LayerMask defaultRayLayers(engine::World& world);

// The first live component of the object whose type is, or derives from, the type named.
engine::Component* componentNamed(const engine::SceneObject& object, std::string_view typeName);

// The team of the object's destroyable prop component; empty when it has none.
std::optional<int> destroyableTeam(const engine::SceneObject& object);

// The object's vehicle component as the actor it is; null when it has none.
KxActor* vehicleOn(const engine::SceneObject& object);

// The hit sequence for props and message receivers: "BulletPos", "ApplyTempMod", then the
// damage message (`damageMessage`: "ApplyDamage" or "ApplyDamageNoVFX") with `damage`.
void sendDamageMessages(engine::SceneObject& target, const engine::Vec3& position, float temperatureMod,
                        const char* damageMessage, int damage, const engine::Component* sender);

// The team of the object's message receiver (an actor without a relay, see KxMessageTarget)
// while it lives; empty when it has none or it died.
std::optional<int> liveMessageTargetTeam(const engine::SceneObject& object);

// The one way every weapon hits an actor without a relay: a live receiver of a team other than
// `attackerTeam` gets "PlayerTeam" and then the hit sequence above. Returns whether it was hit.
bool damageMessageTarget(engine::SceneObject& target, int attackerTeam, const engine::Vec3& position,
                         float temperatureMod, const char* damageMessage, int damage,
                         const engine::Component* sender);

// Pushes the rigid body of `target` (if any) with `force` applied at `point`.
void pushAt(const engine::SceneObject& target, const engine::Vec3& force, const engine::Vec3& point);

// A copy of `effect` at `position` facing along `normal`; null when there is no template.
engine::SceneObject* spawnFacing(engine::World& world, const engine::TemplateRef& effect,
                                 const engine::Vec3& position, const engine::Vec3& normal);

// Activates the object and restarts its particle system from the beginning.
void playEffect(engine::SceneObject* effect);

} // namespace hit
} // namespace kx
