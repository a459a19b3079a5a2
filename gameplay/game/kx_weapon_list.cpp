#include "gameplay/game/kx_weapon_list.h"

namespace kx {

using namespace engine;

void KxWeaponList::describe(TypeBuilder<KxWeaponList>& t) {
    t.field("objectName", &KxWeaponList::objectName);
    t.field("weapons", &KxWeaponList::weapons);
    t.field("AIWeapons", &KxWeaponList::AIWeapons);
}

} // namespace kx
