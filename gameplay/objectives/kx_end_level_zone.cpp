#include "gameplay/objectives/kx_end_level_zone.h"

#include "engine/physics/collider.h"
#include "engine/scene/scene_object.h"
#include "gameplay/actors/kx_actor_utils.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/actors/kx_numbered_player.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/characters/kx_character_controller.h"

namespace kx {

using namespace engine;

void KxEndLevelZone::describe(TypeBuilder<KxEndLevelZone>& t) {
    t.field("areaMesh", &KxEndLevelZone::areaMesh);
    t.field("textMesh", &KxEndLevelZone::textMesh);
}

void KxEndLevelZone::onStart() {
    for (const ObjectRef& guide : {areaMesh, textMesh}) {
        if (SceneObject* object = guide.get()) object->setActive(false);
    }
}

void KxEndLevelZone::onTriggerEnter(Collider& other) {
    reportPlayer(other);
}

void KxEndLevelZone::onTriggerStay(Collider& other) {
    reportPlayer(other);
}

// The collider is the player's model, whose relay names the character and so the controller,
// or a player character without a relay that tells its number itself.
void KxEndLevelZone::reportPlayer(const Collider& other) {
    const SceneObject& touching = other.object();
    if (!touching.compareTag(tag::Player)) return;
    const KxCharacter* character = KxActorUtils::characterOf(touching);
    if (const KxCharacterController* controller =
            character ? character->characterController.get() : nullptr) {
        sendMessageUpwards(msg::PlayerReachedEndZone, controller->playerNmb);
    } else if (const auto* numbered = touching.getComponent<KxNumberedPlayer>()) {
        sendMessageUpwards(msg::PlayerReachedEndZone, numbered->playerNumber());
    } // a vehicle or a prop tagged "Player" has no player number
}

} // namespace kx
