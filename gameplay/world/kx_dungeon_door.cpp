/*
 * Registers the doorway's single data field under its own name.
 */
#include "gameplay/world/kx_dungeon_door.h"

namespace kx {

void KxDungeonDoor::describe(engine::TypeBuilder<KxDungeonDoor>& t) {
    t.field("isFree", &KxDungeonDoor::isFree);
}

} // namespace kx
