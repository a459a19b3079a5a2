#pragma once

// A weapon of the weapon list, by its weapon type (the index in the list). Its name is the
// list's name for that type; a type past the end of weaponNames keeps the name it has. The
// inventory refuses a type the list does not hold (logged) and the pickup is still taken.

#include "gameplay/pickups/kx_pickup_object.h"

namespace kx {

class KxPickupWeapon : public engine::Reflect<KxPickupWeapon, KxPickupObject> {
public:
    static constexpr const char* kTypeName = "KxPickupWeapon";
    static void describe(engine::TypeBuilder<KxPickupWeapon>& t);

    enum class Weapons {
        Pistol = 0,
        Rifle = 1,
        Shotgun = 2,
        RocketLauncher = 3,
        Melee = 4,
        Laser = 5,
        FireThrower = 6,
        IceThrower = 7
    };

    Weapons WeaponType = Weapons::Pistol;

    void SetName() override;

protected:
    void applyEffect(KxPickupTaker& inventory, int ActiveWeapon) override;
};

} // namespace kx
