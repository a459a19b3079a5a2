/*
 * Helpers for a character's weapon slots, where a slot's position in the list is its identity and
 * an empty reference marks a free one. Searches return -1 or null when nothing fits, so callers
 * check the result before indexing. The rest spawns a weapon into a hand, sets animator layers for
 * it, and copies slot contents into a player's record arrays. The functions keep no state between
 * calls; they work on the lists, animator and counters passed in.
 */
#include "gameplay/characters/kx_weapon_slots.h"

#include <string_view>

namespace kx::slots {

using namespace engine;

namespace {

// The layer's index, or -1 when the controller has no such layer (no warning: optional layers).
int optionalLayer(const Animator& animator, std::string_view name) {
    for (int i = 0; i < animator.layerCount(); ++i) {
        if (animator.getLayerName(i) == name) return i;
    }
    return -1;
}

} // namespace

KxWeapon* weaponIn(const Slots& weapons, int slot) {
    if (slot < 0 || slot >= static_cast<int>(weapons.size())) return nullptr;
    return weapons[slot].get();
}

// The result closes the gaps, so an index into it is not a slot number.
std::vector<KxWeapon*> occupied(const Slots& weapons) {
    std::vector<KxWeapon*> out;
    for (const Ref<KxWeapon>& slot : weapons) {
        if (KxWeapon* weapon = slot.get()) out.push_back(weapon);
    }
    return out;
}

int firstEmpty(const Slots& weapons) {
    for (size_t i = 0; i < weapons.size(); ++i) {
        if (!weapons[i]) return static_cast<int>(i);
    }
    return -1;
}

int nextOccupied(const Slots& weapons, int active) {
    const int count = static_cast<int>(weapons.size());
    for (int step = 1; step <= count; ++step) {
        // Wraps past the end: with 3 slots and active 2, the slots tried are 0, 1, 2. The last
        // step reaches the active slot itself, so a lone weapon returns its own slot. An active of
        // -1 starts at slot 0; anything lower could give a negative index. With no slots the loop
        // is skipped, so the modulo never divides by zero.
        const int slot = (active + step) % count;
        if (weapons[slot]) return slot;
    }
    return -1;
}

SceneObject* spawnInHand(World& world, const TemplateRef& weapon, SceneObject* hand, SceneObject& holder,
                         const std::string& name) {
    Node& place = hand ? hand->node() : holder.node();
    InstantiateOptions options;
    options.parent = hand ? hand : &holder;
    options.position = place.position();
    options.rotation = place.rotation();
    options.name = name;
    options.keepWorldPose = true;
    return world.instantiate(weapon, options);
}

int catalogueIndexOf(const std::vector<TemplateRef>& catalogue, const TemplateRef& weaponTemplate) {
    const SceneObject* wanted = weaponTemplate.get();
    if (!wanted) return -1;
    for (size_t i = 0; i < catalogue.size(); ++i) {
        // Entries match by object name, not identity, so the first of two entries sharing a name
        // wins.
        if (const SceneObject* entry = catalogue[i].get(); entry && entry->name() == wanted->name()) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool hasClipsLeft(const KxWeapon& weapon) {
    // Clips of -1 means an unlimited supply, whatever ActualClips holds.
    return weapon.Clips == -1 || weapon.ActualClips > 0;
}

void setLayerWeight(Animator& animator, const char* name, float weight) {
    if (const int index = optionalLayer(animator, name); index >= 0) animator.setLayerWeight(index, weight);
}

void applyWeaponLayers(Animator& animator, KxWeapon::WT type) {
    // Cleared before the switch so that no pistol pose outlasts a change to another type.
    setLayerWeight(animator, "PistolLyr", 0.0f);
    setLayerWeight(animator, "PistolActions", 0.0f);
    switch (type) {
    case KxWeapon::WT::Pistol:
        setLayerWeight(animator, "PistolLyr", 1.0f);
        setLayerWeight(animator, "PistolActions", 1.0f);
        animator.setBool("Armed", true);
        break;
    case KxWeapon::WT::Rifle:
    case KxWeapon::WT::Laser:
        animator.setBool("Armed", true);
        break;
    case KxWeapon::WT::Melee:
        animator.setBool("Armed", false);
        break;
    default:
        break; // minigun and rocket launcher keep the current state
    }
}

void applyDrawnLayers(Animator& animator, const KxWeapon* weapon) {
    if (!weapon) {
        for (const char* layer : {"PistolLyr", "PistolActions", "RifleActions", "PartialActions"})
            setLayerWeight(animator, layer, 0.0f);
        return;
    }
    if (weapon->Type == KxWeapon::WT::Pistol) {
        setLayerWeight(animator, "PistolLyr", 1.0f);
        setLayerWeight(animator, "PistolActions", 1.0f);
        setLayerWeight(animator, "RifleActions", 0.0f);
    } else if (weapon->Type == KxWeapon::WT::Rifle) {
        setLayerWeight(animator, "PistolLyr", 0.0f);
        setLayerWeight(animator, "PistolActions", 0.0f);
        setLayerWeight(animator, "RifleActions", 1.0f);
    }
    // Reached for every drawn weapon; for types other than pistol and rifle it is the only weight
    // changed.
    setLayerWeight(animator, "PartialActions", 1.0f);
}

int recordSlot(int playerNumber) {
    // Player numbers count from 1 and record slots from 0, so player 1 gets slot 0.
    return playerNumber >= 1 && playerNumber <= KxPlayerInfo::kPlayerSlots ? playerNumber - 1 : -1;
}

void writeWeaponRecord(const Slots& weapons, const std::vector<int>& types,
                       const KxPlayerInfo::WeaponArrays& arrays) {
    const size_t count = weapons.size();
    // Resizing and zeroing first drops old entries and leaves empty slots at 0.
    arrays.types.assign(count, 0);
    arrays.bullets.assign(count, 0);
    arrays.clips.assign(count, 0);
    for (size_t i = 0; i < count; ++i) {
        const KxWeapon* weapon = weapons[i].get();
        if (!weapon) continue;
        // The types list may be shorter than the slots; a weapon beyond its end keeps type 0 but
        // still records its ammunition.
        if (i < types.size()) arrays.types[i] = types[i];
        arrays.bullets[i] = weapon->ActualBullets;
        arrays.clips[i] = weapon->ActualClips;
    }
}

void addKey(int keyType, int& blueKeys, int& yellowKeys, int& redKeys, int& fullKeys) {
    switch (keyType) {
    case 0:
        ++blueKeys;
        break;
    case 1:
        ++yellowKeys;
        break;
    case 2:
        ++redKeys;
        break;
    case 3:
        ++fullKeys;
        break;
    default:
        break;
    }
}

} // namespace kx::slots
