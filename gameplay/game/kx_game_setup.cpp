#include "gameplay/game/kx_game_setup.h"

#include "gameplay/actors/kx_constants.h"
#include "gameplay/characters/kx_character.h"

namespace kx {

using namespace engine;

void KxGameSetup::describe(TypeBuilder<KxGameSetup>&) {}

void KxGameSetup::onStart() {
    object().setTag(tag::Game);
}

void KxGameSetup::SetXP(int plyrNmb, int XpPoints) {
    if (plyrNmb < 1 || plyrNmb > kPlayerSlots) return;
    KxCharacter* player = playerCharacters[plyrNmb - 1].get();
    if (!player) return;
    player->AddXP(XpPoints);
}

} // namespace kx
