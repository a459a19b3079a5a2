// The players' compasses: while an objective runs, every player's HUD points at what the
// objective wants reached, destroyed or taken.

#include "engine/scene/world.h"
#include "gameplay/actors/kx_actor_utils.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/camera_hud/kx_actor_hud.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/objectives/kx_objective.h"
#include "gameplay/pickups/kx_pickup_object.h"

namespace kx {

using namespace engine;

// Reach: the reach target. Destroy: the one target of a single-target list, when it is an
// actor. Collect: the last listed pickup still lying in the level (one taken this frame is
// gone at its end, so it is passed over). Kill and Wait have no compass.
void KxObjective::ActivateCompass() {
    switch (ObjectiveType) {
    case objectives::Reach:
        if (const SceneObject* target = reachTarget.get()) pointCompasses(*target);
        break;
    case objectives::Destroy: {
        const SceneObject* target = detroyableTargets.size() == 1 ? detroyableTargets.front().get() : nullptr;
        if (target && target->getComponent<KxActorUtils>()) pointCompasses(*target);
        break;
    }
    case objectives::Collect:
        for (auto listed = pickupableObjects.rbegin(); listed != pickupableObjects.rend(); ++listed) {
            const KxPickupObject* pickup = listed->get();
            if (pickup && !pickup->taken()) {
                pointCompasses(pickup->object());
                break;
            }
        }
        break;
    case objectives::Kill:
    case objectives::Wait:
        break;
    }
}

void KxObjective::DeactivateCompass() {
    for (const SceneObject* player : world().findAllWithTag(tag::Player)) {
        if (KxActorHUD* hud = playerHUD(*player)) hud->DeactivateCompass();
    }
}

void KxObjective::pointCompasses(const SceneObject& target) const {
    for (const SceneObject* player : world().findAllWithTag(tag::Player)) {
        if (KxActorHUD* hud = playerHUD(*player)) hud->ActivateCompass(target.ref());
    }
}

// A player's model carries the relay that names its character, whose HUD it is.
KxActorHUD* KxObjective::playerHUD(const SceneObject& player) {
    const KxCharacter* character = KxActorUtils::characterOf(player);
    return character ? character->actualHUD.get() : nullptr;
}

} // namespace kx
