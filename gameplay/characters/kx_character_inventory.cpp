#include "gameplay/characters/kx_character_inventory.h"

namespace kx {

using namespace engine;

void KxCharacterInventory::describe(TypeBuilder<KxCharacterInventory>& t) {
    t.field("Weapon", &KxCharacterInventory::Weapon);
    t.field("actualWeapon", &KxCharacterInventory::actualWeapon);
    t.field("ActiveWeapon", &KxCharacterInventory::ActiveWeapon);
    t.field("WeaponR", &KxCharacterInventory::WeaponR);
    t.field("WeaponL", &KxCharacterInventory::WeaponL);
    t.field("grenadesCount", &KxCharacterInventory::grenadesCount);
}

KxWeapon* KxCharacterInventory::activeSlotWeapon() const {
    if (ActiveWeapon < 0 || ActiveWeapon >= static_cast<int>(Weapon.size())) return nullptr;
    return Weapon[ActiveWeapon].get();
}

// Weapon slots, the catalogue and the initial weapons arrive with the inventory's own code.
void KxCharacterInventory::InitializeInventory() {}
void KxCharacterInventory::InitializeAIInventory() {}

} // namespace kx
