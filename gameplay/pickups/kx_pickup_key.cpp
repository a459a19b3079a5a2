/*
 * Names a key and passes its number to the taker's inventory.
 */
#include "gameplay/pickups/kx_pickup_key.h"

#include <array>

namespace kx {

namespace {
// Indexed by the Key value, so the order must follow the enum: Red is 2.
constexpr std::array<const char*, 4> kKeyNames{"Blue", "Yellow", "Red", "Full"};
} // namespace

void KxPickupKey::describe(engine::TypeBuilder<KxPickupKey>& t) {
    t.enumField("KeyType", &KxPickupKey::KeyType, {kKeyNames.begin(), kKeyNames.end()});
}

void KxPickupKey::SetName() {
    itemName = kKeyNames[static_cast<size_t>(KeyType)];
}

void KxPickupKey::applyEffect(KxPickupTaker& inventory, int) {
    inventory.PickupKey(static_cast<int>(KeyType));
}

} // namespace kx
