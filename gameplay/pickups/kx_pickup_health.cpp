#include "gameplay/pickups/kx_pickup_health.h"

#include "gameplay/characters/kx_character.h"
#include "gameplay/characters/kx_character_inventory.h"

namespace kx {

void KxPickupHealth::SetName() {
    itemName = "Health Pack";
}

void KxPickupHealth::applyEffect(KxCharacterInventory& inventory, int) {
    if (KxCharacter* taker = inventory.character.get()) taker->SetHealth(taker->Health);
}

} // namespace kx
