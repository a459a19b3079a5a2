/*
 * Adds the set quantity of grenades to the taker and shows that number in the name: 3 gives
 * "Grenades x3".
 */
#include "gameplay/pickups/kx_pickup_grenades.h"

#include <string>

namespace kx {

void KxPickupGrenades::describe(engine::TypeBuilder<KxPickupGrenades>& t) {
    t.field("quantity", &KxPickupGrenades::quantity, engine::atLeast(0));
}

void KxPickupGrenades::SetName() {
    itemName = "Grenades x" + std::to_string(quantity);
}

void KxPickupGrenades::applyEffect(KxPickupTaker& inventory, int) {
    inventory.LoadGrenades(quantity);
}

} // namespace kx
