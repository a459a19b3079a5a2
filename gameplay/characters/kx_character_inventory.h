#pragma once

// The character's weapons and grenades. This header holds what the character and the other
// companions read and call.

#include <vector>

#include "engine/scene/component.h"
#include "gameplay/weapons/kx_weapon.h"

namespace kx {

class KxCharacterInventory : public engine::Reflect<KxCharacterInventory, engine::Component> {
public:
    static constexpr const char* kTypeName = "KxCharacterInventory";
    static void describe(engine::TypeBuilder<KxCharacterInventory>& t);

    std::vector<engine::Ref<KxWeapon>> Weapon; // the weapon slots
    engine::Ref<KxWeapon> actualWeapon;        // the active weapon
    int ActiveWeapon = 0;                      // index of the active slot
    engine::ObjectRef WeaponR;                 // the model's right-hand node
    engine::ObjectRef WeaponL;                 // the model's left-hand node
    int grenadesCount = 0;

    void InitializeInventory();
    void InitializeAIInventory();
    void EnableArmIK(bool enabled) { armIKEnabled_ = enabled; }
    bool armIKEnabled() const { return armIKEnabled_; }
    // The weapon in the active slot, or null.
    KxWeapon* activeSlotWeapon() const;

private:
    bool armIKEnabled_ = true;
};

} // namespace kx
