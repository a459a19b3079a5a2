#pragma once

// A health pack: the taker's health back to its maximum.

#include "gameplay/pickups/kx_pickup_object.h"

namespace kx {

class KxPickupHealth : public engine::Reflect<KxPickupHealth, KxPickupObject> {
public:
    static constexpr const char* kTypeName = "KxPickupHealth";

    void SetName() override;

protected:
    void applyEffect(KxPickupTaker& inventory, int ActiveWeapon) override;
};

} // namespace kx
