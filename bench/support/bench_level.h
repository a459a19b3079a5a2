#pragma once

// Pieces of the levels the benchmarks build in code: a square floor on the "Floor" layer, box
// obstacles standing on it, random points of the floor and the environment settings that pick
// a single size for a profiler.

#include "engine/core/random.h"
#include "engine/engine_types.h"
#include "engine/physics/box_collider.h"
#include "engine/scene/world.h"

#include <cstdlib>
#include <string>

namespace bench {

// A positive integer from the environment variable `name`, or `fallback` when unset or not positive.
inline int positiveFromEnvironment(const char* name, int fallback) {
    const char* text = std::getenv(name);
    const int value = text ? std::atoi(text) : 0;
    return value > 0 ? value : fallback;
}

// A 1 m thick floor of 2 x `halfSide` metres a side, its top at y = 0, centred on the origin.
inline engine::SceneObject& buildFloor(engine::World& world, float halfSide) {
    engine::SceneObject& floor = world.createObject("Floor");
    floor.node().setPosition(engine::Vec3(0.0f, -0.5f, 0.0f));
    floor.setLayer(world.layers().indexOf("Floor"));
    floor.addComponent<engine::BoxCollider>()->size = engine::Vec3(2.0f * halfSide, 1.0f, 2.0f * halfSide);
    return floor;
}

// A static box of `size` metres standing on the floor at (x, z); the navigation mesh built
// after it goes around it and sight rays stop at it.
inline engine::SceneObject& buildBox(engine::World& world, const std::string& name, float x, float z,
                                     const engine::Vec3& size) {
    engine::SceneObject& box = world.createObject(name);
    box.node().setPosition(engine::Vec3(x, 0.5f * size.y, z));
    box.addComponent<engine::BoxCollider>()->size = size;
    return box;
}

// A point of the floor at most `reach` metres from its centre on x and on z.
inline engine::Vec3 randomFloorPoint(engine::World& world, float reach) {
    return engine::Vec3(world.random().range(-reach, reach), 0.0f, world.random().range(-reach, reach));
}

} // namespace bench
