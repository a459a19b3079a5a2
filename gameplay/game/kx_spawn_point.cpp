/*
 * Tracks whether a player occupies the point. Staying in the trigger sets isFull and remembers the
 * collider, leaving clears it, and update clears it once that collider is gone or about to be
 * destroyed.
 */
#include "gameplay/game/kx_spawn_point.h"

#include "engine/physics/collider.h"
#include "engine/scene/scene_object.h"
#include "gameplay/actors/kx_constants.h"

namespace kx {

using namespace engine;

void KxSpawnPoint::describe(TypeBuilder<KxSpawnPoint>& t) {
    t.field("isFull", &KxSpawnPoint::isFull);
}

void KxSpawnPoint::onStart() {
    for (const ObjectRef& marker : node().children()) {
        if (SceneObject* child = marker.get()) child->setActive(false);
    }
}

// A player destroyed while standing on the point sends no exit.
void KxSpawnPoint::update() {
    const Collider* remembered = otherCollider.get();
    if (isFull && (!remembered || remembered->pendingDestroy())) isFull = false;
}

void KxSpawnPoint::onTriggerStay(Collider& other) {
    if (!other.object().compareTag(tag::Player)) return;
    isFull = true;
    otherCollider = &other;
}

void KxSpawnPoint::onTriggerExit(Collider& other) {
    if (!other.object().compareTag(tag::Player)) return;
    // If another player is still inside, that player's next stay call marks the point full again.
    isFull = false;
}

} // namespace kx
