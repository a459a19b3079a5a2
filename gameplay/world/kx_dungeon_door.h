#pragma once

// A doorway of a room of a generated dungeon layout. It carries data only: whether another room
// may still be attached through it.

#include "engine/scene/component.h"

namespace kx {

class KxDungeonDoor : public engine::Reflect<KxDungeonDoor, engine::Component> {
public:
    static constexpr const char* kTypeName = "KxDungeonDoor";
    static void describe(engine::TypeBuilder<KxDungeonDoor>& t);

    bool isFree = true; // nothing is attached through this doorway yet
};

} // namespace kx
