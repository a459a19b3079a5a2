/*
 * Exposes the two weapon tables to content loading and rejects a catalogue with an unusable entry.
 * After the fields are filled, onLoaded runs the same check over both tables, and the first bad
 * entry decides the message.
 */
#include "gameplay/game/kx_weapon_list.h"

#include "engine/scene/component.h"
#include "gameplay/weapons/kx_weapon.h"

namespace kx {

using namespace engine;

namespace {

// Every entry of a weapon table is a template that carries a KxWeapon.
bool checkWeaponTable(const std::vector<TemplateRef>& table, const char* name, std::string& path,
                      std::string& reason) {
    // An empty table passes. Entries are never skipped or removed, since an index is a weapon-type
    // number; a bad third entry is reported as "weapons[2]".
    for (size_t i = 0; i < table.size(); ++i) {
        const SceneObject* weapon = table[i].get();
        if (weapon && weapon->getComponent<KxWeapon>()) continue;
        path = std::string(name) + "[" + std::to_string(i) + "]";
        reason = weapon ? "template " + weapon->name() + " carries no KxWeapon"
                        : "expected a weapon template, got none";
        return false;
    }
    return true;
}

} // namespace

void KxWeaponList::describe(TypeBuilder<KxWeaponList>& t) {
    t.field("objectName", &KxWeaponList::objectName);
    t.field("weapons", &KxWeaponList::weapons);
    t.field("AIWeapons", &KxWeaponList::AIWeapons);
}

bool KxWeaponList::onLoaded(std::string& path, std::string& reason) {
    // The && stops at the first failing table, so path and reason describe one fault and stay
    // untouched on success.
    return checkWeaponTable(weapons, "weapons", path, reason) &&
           checkWeaponTable(AIWeapons, "AIWeapons", path, reason);
}

} // namespace kx
