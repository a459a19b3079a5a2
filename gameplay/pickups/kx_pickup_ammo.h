#pragma once

// Ammunition: refills the clip of the taker's active weapon and gives it a share of its full
// spare clips. An active slot without a weapon (or outside the slots) gets nothing; the pickup
// is still taken.

#include "gameplay/pickups/kx_pickup_object.h"

namespace kx {

class KxPickupAmmo : public engine::Reflect<KxPickupAmmo, KxPickupObject> {
public:
    static constexpr const char* kTypeName = "KxPickupAmmo";
    static void describe(engine::TypeBuilder<KxPickupAmmo>& t);

    // The divisor of the weapon's full spare clips (content names: "Small", "Medium", "Full").
    enum class Ammo { Small = 4, Medium = 2, Full = 1 };
    static const char* ammoName(Ammo load);

    Ammo LoadType = Ammo::Full;

    void SetName() override;

protected:
    void applyEffect(KxPickupTaker& inventory, int ActiveWeapon) override;
};

} // namespace kx
