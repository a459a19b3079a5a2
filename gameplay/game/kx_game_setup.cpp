#include "gameplay/game/kx_game_setup.h"

#include "engine/scene/world.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/camera_hud/kx_actor_hud.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/characters/kx_character_controller.h"
#include "gameplay/game/kx_player_settings.h"

namespace kx {

using namespace engine;

namespace {
// The single-player tint variant of SetPlayerColors.
constexpr int kSinglePlayerColors = 0;
} // namespace

void KxGameSetup::describe(TypeBuilder<KxGameSetup>& t) {
    t.field("playersSettings", &KxGameSetup::playersSettings);
}

void KxGameSetup::onStart() {
    object().setTag(tag::Game);
    startPlacedPlayers();
}

void KxGameSetup::startPlacedPlayers() {
    int slot = 0;
    for (const ObjectRef& childRef : node().children()) {
        SceneObject* child = childRef.get();
        KxCharacter* player = child ? child->getComponent<KxCharacter>() : nullptr;
        if (!player || player->type != KxActor::CHT::player) continue;
        if (slot == kPlayerSlots) break;
        playerCharacters[slot] = player;
        KxCharacterController* controller = player->characterController.get();
        const int number = controller ? controller->playerNmb : slot + 1;
        const KxPlayerSettings* settings = controller && controller->playerSettings
                                               ? controller->playerSettings.get()
                                               : playersSettings.get();
        if (KxActorHUD* hud = player->actualHUD.get()) {
            hud->playerNmb = number;
            hud->InitializeHUD();
        }
        player->SetPlayerColors(kSinglePlayerColors, player->team, settings);
        ++slot;
    }
}

void KxGameSetup::SetXP(int plyrNmb, int XpPoints) {
    if (plyrNmb < 1 || plyrNmb > kPlayerSlots) return;
    KxCharacter* player = playerCharacters[plyrNmb - 1].get();
    if (!player) return;
    player->AddXP(XpPoints);
}

} // namespace kx
