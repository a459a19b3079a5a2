// The persistent player record as the player's character controller writes and reads it:
// player 1 creates it on the first single-player or co-operative level, players 2 to 4 write
// into it when they join, every player saves into it at death and when a level is done, and
// LoadPlayerInfo reads a player's state back.

#include "engine/scene/world.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/characters/kx_character_controller.h"
#include "gameplay/characters/kx_character_inventory.h"
#include "gameplay/characters/kx_weapon_slots.h"
#include "gameplay/game/kx_player_info.h"
#include "gameplay/game/kx_player_settings.h"
#include "gameplay/game/kx_weapon_list.h"
#include "gameplay/weapons/kx_weapon.h"

namespace kx {

using namespace engine;

using slots::recordSlot;

void KxCharacterController::startPlayerRecord() {
    const KxPlayerSettings* settings = playerSettings.get();
    if (!settings) return;
    const auto mode = settings->TypeSelected;
    if (mode != KxPlayerSettings::GameMode::SinglePlayer && mode != KxPlayerSettings::GameMode::Cooperative)
        return;
    const bool recordExists = world().find(KxPlayerInfo::objectName(1)) != nullptr;
    if (playerNmb == 1 && !recordExists) {
        CreatePlayerInfo();
    } else if (playerNmb > 1 && recordExists) {
        SavePlayerInfo(false);
    }
}

void KxCharacterController::CreatePlayerInfo() {
    SceneObject& holder = world().createObject(KxPlayerInfo::objectName(playerNmb));
    KxPlayerInfo* record = holder.addComponent<KxPlayerInfo>();
    // A record that is not the persistent one has removed its own object.
    if (record != KxPlayerInfo::player1(world())) return;
    const int slot = recordSlot(playerNmb);
    if (slot < 0) return;
    writePlayerState(*record, slot);
    // Every slot starts with the settings' lives, so players who join later count down from
    // the same number as the creator.
    if (const KxPlayerSettings* settings = playerSettings.get())
        record->lives.assign(KxPlayerInfo::kPlayerSlots, settings->livesPerPlayer);
    writeWeapons(*record);
}

void KxCharacterController::SavePlayerInfo(bool deathSave) {
    KxPlayerInfo* record = KxPlayerInfo::player1(world());
    const int slot = recordSlot(playerNmb);
    if (!record || slot < 0) return;
    if (deathSave) --record->lives[slot];
    writePlayerState(*record, slot);
    if (const KxCharacterInventory* inventory = characterInventory.get())
        record->grenades[slot] = inventory->grenadesCount;
    writeWeapons(*record);
}

void KxCharacterController::LoadPlayerInfo() {
    KxPlayerInfo* record = KxPlayerInfo::player1(world());
    const int slot = recordSlot(playerNmb);
    if (!record || slot < 0) return;
    JoystickEnabled = record->usingJoystick[slot];
    if (KxCharacter* owner = character.get()) {
        owner->Health = record->health[slot];
        owner->ActualHealth = record->actualHealth[slot];
    }
    KxCharacterInventory* inventory = characterInventory.get();
    if (!inventory) return;
    inventory->grenadesCount = record->grenades[slot];
    const KxWeaponList* catalogue = inventory->WeaponListObject.get();
    if (!catalogue) return;
    // A saved type outside the catalogue (a catalogue changed since the save) gives no weapon.
    inventory->InitialWeapons.clear();
    for (int type : record->weaponArrays(playerNmb)->types) {
        if (type >= 0 && type < static_cast<int>(catalogue->weapons.size()))
            inventory->InitialWeapons.push_back(catalogue->weapons[type]);
    }
}

void KxCharacterController::writePlayerState(KxPlayerInfo& record, int slot) const {
    record.playerNumber[slot] = playerNmb;
    record.usingJoystick[slot] = JoystickEnabled;
    record.playerName[slot] = object().name();
    if (const KxCharacter* owner = character.get()) {
        record.health[slot] = owner->Health;
        record.actualHealth[slot] = owner->ActualHealth;
    }
    if (const KxCharacterInventory* inventory = characterInventory.get())
        record.maxWeaponCount[slot] = inventory->playerWeaponLimit;
}

void KxCharacterController::writeWeapons(KxPlayerInfo& record) const {
    std::optional<KxPlayerInfo::WeaponArrays> arrays = record.weaponArrays(playerNmb);
    const KxCharacterInventory* inventory = characterInventory.get();
    if (!arrays || !inventory) return;
    slots::writeWeaponRecord(inventory->Weapon, inventory->actualWeaponTypes, *arrays);
}

} // namespace kx
