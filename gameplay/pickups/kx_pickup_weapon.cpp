/*
 * Names a weapon pickup from weaponNames and passes its type number to the taker's inventory.
 */
#include "gameplay/pickups/kx_pickup_weapon.h"

namespace kx {

void KxPickupWeapon::describe(engine::TypeBuilder<KxPickupWeapon>& t) {
    // The names follow the enum values 0 to 7, so Shotgun, 2, is third.
    t.enumField(
        "WeaponType", &KxPickupWeapon::WeaponType,
        {"Pistol", "Rifle", "Shotgun", "RocketLauncher", "Melee", "Laser", "FireThrower", "IceThrower"});
}

void KxPickupWeapon::SetName() {
    const size_t type = static_cast<size_t>(WeaponType);
    if (type < weaponNames.size()) itemName = weaponNames[type];
}

void KxPickupWeapon::applyEffect(KxPickupTaker& inventory, int) {
    inventory.PickupWeapon(static_cast<int>(WeaponType));
}

} // namespace kx
