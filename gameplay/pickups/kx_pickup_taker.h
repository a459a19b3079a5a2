#pragma once

// What a pickup hands its effect to: the inventory of the character that takes it. Both the
// current character inventory and the older single-object one take pickups, so the pickups
// depend on this and on neither class.

namespace kx {

class KxWeapon;

class KxPickupTaker {
public:
    // Adds the weapon of catalogue entry `WeaponType`; returns the slot filled, or -1.
    virtual int PickupWeapon(int WeaponType) = 0;
    virtual void LoadGrenades(int quantity) = 0;
    virtual void PickupKey(int KeyType) = 0;
    // Health back to the character's maximum.
    virtual void restoreFullHealth() = 0;
    // The weapon in `slot`, or null.
    virtual KxWeapon* weaponInSlot(int slot) const = 0;

protected:
    ~KxPickupTaker() = default;
};

} // namespace kx
