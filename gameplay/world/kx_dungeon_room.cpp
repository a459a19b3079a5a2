/*
 * Registers the data of a layout piece; the door counts are neither computed nor checked here.
 */
#include "gameplay/world/kx_dungeon_room.h"

namespace kx {

void KxDungeonRoom::describe(engine::TypeBuilder<KxDungeonRoom>& t) {
    using R = KxDungeonRoom;
    // The names stand in the order of rType's values, 0 to 4.
    t.enumField("roomType", &R::roomType, {"Room", "Corridor", "Connection", "Door", "BrokenDoor"});
    t.field("initialRoom", &R::initialRoom);
    t.field("totalDoors", &R::totalDoors);
    t.field("freeDoors", &R::freeDoors);
    t.field("Doors", &R::Doors);
}

} // namespace kx
