/*
 * Names, loads, saves and applies the load size of an ammunition pickup. A single table,
 * kAmmoNames, ties each load to its name; the field traits and SetName both draw on it, so stored
 * data and label agree. The enum's own number is what applyEffect passes to the weapon as the
 * divisor.
 */
#include "gameplay/pickups/kx_pickup_ammo.h"

#include "gameplay/weapons/kx_weapon.h"

#include <array>
#include <utility>

namespace {

using Ammo = kx::KxPickupAmmo::Ammo;

constexpr std::array<std::pair<Ammo, const char*>, 3> kAmmoNames{
    {{Ammo::Small, "Small"}, {Ammo::Medium, "Medium"}, {Ammo::Full, "Full"}}};

} // namespace

namespace engine {

// The load type is read by name, or by its divisor (4, 2 or 1), and written by name.
template <> struct FieldTraits<Ammo> {
    // The string "Medium" and the integer 2 both give Medium, while 2.0 is refused because only
    // integers are compared. On failure the field keeps its value and error is filled.
    static bool read(Ammo& field, const nlohmann::json& value, ReadContext&, std::string& error) {
        for (const auto& [load, name] : kAmmoNames) {
            const bool byName = value.is_string() && value.get<std::string>() == name;
            const bool byDivisor =
                value.is_number_integer() && value.get<int64_t>() == static_cast<int>(load);
            if (byName || byDivisor) {
                field = load;
                return true;
            }
        }
        error = "expected \"Small\", \"Medium\", \"Full\" or 4, 2, 1";
        return false;
    }
    static nlohmann::json write(const Ammo& field) { return kx::KxPickupAmmo::ammoName(field); }
    static void copy(Ammo& destination, const Ammo& source, const CloneMap&) { destination = source; }
};

} // namespace engine

namespace kx {

void KxPickupAmmo::describe(engine::TypeBuilder<KxPickupAmmo>& t) {
    t.field("LoadType", &KxPickupAmmo::LoadType);
}

const char* KxPickupAmmo::ammoName(Ammo load) {
    for (const auto& [value, name] : kAmmoNames) {
        if (value == load) return name;
    }
    // Reached only by a value that is not in the table.
    return "Full";
}

void KxPickupAmmo::SetName() {
    itemName = std::string(ammoName(LoadType)) + " Ammo";
}

void KxPickupAmmo::applyEffect(KxPickupTaker& inventory, int ActiveWeapon) {
    if (KxWeapon* weapon = inventory.weaponInSlot(ActiveWeapon)) weapon->LoadAmmo(static_cast<int>(LoadType));
}

} // namespace kx
