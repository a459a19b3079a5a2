/*
 * Names the health pack and asks the taker's inventory to restore health.
 */
#include "gameplay/pickups/kx_pickup_health.h"

namespace kx {

void KxPickupHealth::SetName() {
    itemName = "Health Pack";
}

void KxPickupHealth::applyEffect(KxPickupTaker& inventory, int) {
    inventory.restoreFullHealth();
}

} // namespace kx
