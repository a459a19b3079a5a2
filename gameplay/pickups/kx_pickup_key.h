#pragma once

// A door key of one colour, or the master key that opens every door.

#include "gameplay/pickups/kx_pickup_object.h"

namespace kx {

class KxPickupKey : public engine::Reflect<KxPickupKey, KxPickupObject> {
public:
    static constexpr const char* kTypeName = "KxPickupKey";
    static void describe(engine::TypeBuilder<KxPickupKey>& t);

    enum class Key { Blue = 0, Yellow = 1, Red = 2, Full = 3 };

    Key KeyType = Key::Blue;

    void SetName() override;

protected:
    void applyEffect(KxPickupTaker& inventory, int ActiveWeapon) override;
};

} // namespace kx
