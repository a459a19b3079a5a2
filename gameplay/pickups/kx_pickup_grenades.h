#pragma once

// Grenades: adds `quantity` to the taker's grenades, up to the inventory's limit.

#include "gameplay/pickups/kx_pickup_object.h"

namespace kx {

class KxPickupGrenades : public engine::Reflect<KxPickupGrenades, KxPickupObject> {
public:
    static constexpr const char* kTypeName = "KxPickupGrenades";
    static void describe(engine::TypeBuilder<KxPickupGrenades>& t);

    int quantity = 1;

    void SetName() override;

protected:
    void applyEffect(KxPickupTaker& inventory, int ActiveWeapon) override;
};

} // namespace kx
