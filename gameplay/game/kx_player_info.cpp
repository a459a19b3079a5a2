/*
 * Keeps one record of the players' values alive across scene loads and hands out access to it.
 * Creation either makes the component's object the persistent one or removes it as a duplicate,
 * and then sizes the lists. Lookups recognise the persistent record by asking the world whether
 * its object is kept, not by its name.
 */
#include "gameplay/game/kx_player_info.h"

#include "engine/scene/world.h"

namespace kx {

using namespace engine;

void KxPlayerInfo::describe(TypeBuilder<KxPlayerInfo>& t) {
    using P = KxPlayerInfo;
    t.field("playerNumber", &P::playerNumber, engine::between(0, kPlayerSlots));
    t.field("usingJoystick", &P::usingJoystick);
    t.field("lastPlayerPosition", &P::lastPlayerPosition);
    t.field("playerName", &P::playerName);
    t.field("lives", &P::lives);
    t.field("health", &P::health);
    t.field("actualHealth", &P::actualHealth);
    t.field("maxWeaponCount", &P::maxWeaponCount, engine::atLeast(0));
    t.field("weaponsP1", &P::weaponsP1, engine::atLeast(0));
    t.field("weaponsAmmoP1", &P::weaponsAmmoP1);
    t.field("weaponsClipsP1", &P::weaponsClipsP1);
    t.field("weaponsP2", &P::weaponsP2, engine::atLeast(0));
    t.field("weaponsAmmoP2", &P::weaponsAmmoP2);
    t.field("weaponsClipsP2", &P::weaponsClipsP2);
    t.field("weaponsP3", &P::weaponsP3, engine::atLeast(0));
    t.field("weaponsAmmoP3", &P::weaponsAmmoP3);
    t.field("weaponsClipsP3", &P::weaponsClipsP3);
    t.field("weaponsP4", &P::weaponsP4, engine::atLeast(0));
    t.field("weaponsAmmoP4", &P::weaponsAmmoP4);
    t.field("weaponsClipsP4", &P::weaponsClipsP4);
    t.field("grenadeType", &P::grenadeType);
    t.field("grenades", &P::grenades, engine::atLeast(0));
    t.field("loadPrevSettings", &P::loadPrevSettings);
    t.field("lastObjectiveActive", &P::lastObjectiveActive, engine::atLeast(0));
}

std::string KxPlayerInfo::objectName(int playerNumber) {
    return kObjectNamePrefix + std::to_string(playerNumber);
}

KxPlayerInfo* KxPlayerInfo::player1(const World& world) {
    for (KxPlayerInfo* record : world.findComponents<KxPlayerInfo>(true)) {
        // A duplicate can be found beside the persistent record until its object is gone, so being
        // kept is what decides.
        if (world.keptAcrossSceneLoads(record->object())) return record;
    }
    return nullptr;
}

std::optional<KxPlayerInfo::WeaponArrays> KxPlayerInfo::weaponArrays(int playerNumber) {
    switch (playerNumber) {
    case 1:
        // The struct holds references, so writing through it changes the record's own lists. It
        // must not be used after the record is destroyed.
        return WeaponArrays{weaponsP1, weaponsAmmoP1, weaponsClipsP1};
    case 2:
        return WeaponArrays{weaponsP2, weaponsAmmoP2, weaponsClipsP2};
    case 3:
        return WeaponArrays{weaponsP3, weaponsAmmoP3, weaponsClipsP3};
    case 4:
        return WeaponArrays{weaponsP4, weaponsAmmoP4, weaponsClipsP4};
    default:
        return std::nullopt;
    }
}

bool KxPlayerInfo::ConsumeLoadPrevSettings() {
    // The flag is read before it is cleared: after a game over the first call returns true and the
    // next one false.
    const bool due = loadPrevSettings;
    loadPrevSettings = false;
    return due;
}

void KxPlayerInfo::onCreate() {
    KxPlayerInfo* persistent = player1(world());
    if (!persistent) {
        // Marking the object as kept is what lets player1 find it, and so what makes later records
        // remove themselves.
        world().keepAcrossSceneLoads(object());
    } else if (persistent != this) {
        world().destroy(object());
    }
    allocateArrays();
}

void KxPlayerInfo::allocateArrays() {
    const size_t slots = kPlayerSlots;
    playerNumber.assign(slots, 0);
    usingJoystick.assign(slots, false);
    lastPlayerPosition.assign(slots, Vec3(0.0f));
    playerName.assign(slots, std::string());
    lives.assign(slots, 0);
    health.assign(slots, 0);
    actualHealth.assign(slots, 0);
    maxWeaponCount.assign(slots, 0);
    for (int player = 1; player <= kPlayerSlots; ++player) {
        // The dereference relies on weaponArrays having a case for each number from 1 to
        // kPlayerSlots; raising that constant needs new cases. The same constant also sets the
        // number of weapon slots per player.
        WeaponArrays weapons = *weaponArrays(player);
        weapons.types.assign(slots, 0);
        weapons.bullets.assign(slots, 0);
        weapons.clips.assign(slots, 0);
    }
    grenadeType.assign(slots, TemplateRef());
    grenades.assign(slots, 0);
}

} // namespace kx
