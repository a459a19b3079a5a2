// The persistent player record as the older character writes and reads it. It never touches
// the lives (the director does not manage this character). Every per-player entry is this
// player's own slot (number − 1) and its own weapon arrays; a player number outside 1 to 4 has
// no place in the record and is neither written nor read.

#include "engine/scene/world.h"
#include "gameplay/characters/kx_weapon_slots.h"
#include "gameplay/game/kx_player_info.h"
#include "gameplay/game/kx_weapon_list.h"
#include "gameplay/legacy/kx_top_down_char_controller.h"
#include "gameplay/legacy/kx_top_down_char_inventory.h"

namespace kx {

using namespace engine;

void KxTopDownCharController::CreatePlayerInfo() {
    SceneObject& holder = world().createObject(KxPlayerInfo::objectName(playerNmb));
    holder.addComponent<KxPlayerInfo>();
    // A record made while another one persists removes its own object; the persistent one is
    // written either way.
    if (KxPlayerInfo* persistent = KxPlayerInfo::player1(world())) writeRecord(*persistent);
}

void KxTopDownCharController::SavePlayerInfo() {
    if (KxPlayerInfo* record = KxPlayerInfo::player1(world())) writeRecord(*record);
}

void KxTopDownCharController::writeRecord(KxPlayerInfo& record) const {
    const int slot = slots::recordSlot(playerNmb);
    if (slot < 0) return;
    record.playerNumber[slot] = playerNmb;
    record.usingJoystick[slot] = JoystickEnabled;
    record.playerName[slot] = object().name();
    const KxTopDownCharInventory* inv = Inventory.get();
    if (!inv) return;
    record.health[slot] = inv->Health;
    record.actualHealth[slot] = inv->ActualHealth;
    record.maxWeaponCount[slot] = inv->playerWeaponLimit;
    record.grenades[slot] = inv->grenadesCount;
    if (std::optional<KxPlayerInfo::WeaponArrays> arrays = record.weaponArrays(playerNmb))
        slots::writeWeaponRecord(inv->Weapon, inv->actualWeaponTypes, *arrays);
}

void KxTopDownCharController::LoadPlayerInfo() {
    KxPlayerInfo* record = KxPlayerInfo::player1(world());
    const int slot = slots::recordSlot(playerNmb);
    KxTopDownCharInventory* inv = Inventory.get();
    if (!record || slot < 0 || !inv) return;
    JoystickEnabled = record->usingJoystick[slot];
    inv->Health = record->health[slot];
    inv->ActualHealth = record->actualHealth[slot];
    const KxWeaponList* catalogue = inv->WeaponListObject.get();
    std::optional<KxPlayerInfo::WeaponArrays> arrays = record->weaponArrays(playerNmb);
    if (!catalogue || !arrays) return;
    // A saved type outside the catalogue gives no weapon.
    inv->InitialWeapons.clear();
    for (int type : arrays->types) {
        if (type >= 0 && type < static_cast<int>(catalogue->weapons.size()))
            inv->InitialWeapons.push_back(catalogue->weapons[type]);
    }
}

} // namespace kx
