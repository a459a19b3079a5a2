#pragma once

// A piece of a generated dungeon layout: its kind, whether the layout starts from it, and its
// doorways (nodes carrying KxDungeonDoor) with how many of them are still free. It carries data
// only.

#include "engine/scene/component.h"

#include <vector>

namespace kx {

class KxDungeonRoom : public engine::Reflect<KxDungeonRoom, engine::Component> {
public:
    static constexpr const char* kTypeName = "KxDungeonRoom";
    static void describe(engine::TypeBuilder<KxDungeonRoom>& t);

    enum class rType { Room = 0, Corridor = 1, Connection = 2, Door = 3, BrokenDoor = 4 };

    rType roomType = rType::Room;
    bool initialRoom = false; // the layout starts from this piece
    int totalDoors = 0;
    int freeDoors = 0;
    std::vector<engine::ObjectRef> Doors; // the doorways
};

} // namespace kx
