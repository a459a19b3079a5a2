#pragma once

// A small level of real box colliders for the navigation tests: a 20 x 20 m floor with its
// top at y = 0, walls added per test, and the agents and obstacles that walk or carve it.

#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_obstacle.h"
#include "engine/nav/navigation_system.h"
#include "engine/physics/box_collider.h"
#include "support/test_world.h"

#include <algorithm>
#include <string>

namespace test {

class NavLevel {
public:
    NavLevel() { box("Floor", {0.0f, -0.1f, 0.0f}, {20.0f, 0.2f, 20.0f}); }

    engine::World& world() { return w.world(); }
    engine::NavigationSystem& nav() { return w->system<engine::NavigationSystem>(); }

    // A static box collider centred at `center`.
    engine::BoxCollider& box(const std::string& name, const engine::Vec3& center, const engine::Vec3& size) {
        engine::SceneObject& object = w.object(name);
        object.node().setPosition(center);
        auto* collider = object.addComponent<engine::BoxCollider>();
        collider->size = size;
        return *collider;
    }
    // A 2 m high wall standing on the floor, from (x0, z0) to (x1, z1) (axis-aligned).
    engine::BoxCollider& wall(const std::string& name, float x0, float z0, float x1, float z1) {
        const float thickness = 0.4f;
        engine::Vec3 size(std::max(x1 - x0, thickness), 2.0f, std::max(z1 - z0, thickness));
        return box(name, {(x0 + x1) * 0.5f, 1.0f, (z0 + z1) * 0.5f}, size);
    }
    // A closed room on the floor from (3, 3) to (9, 9): its inside is mesh, but no path leads in.
    void closedRoom() {
        wall("RoomS", 3.0f, 3.0f, 9.0f, 3.4f);
        wall("RoomN", 3.0f, 8.6f, 9.0f, 9.0f);
        wall("RoomW", 3.0f, 3.0f, 3.4f, 9.0f);
        wall("RoomE", 8.6f, 3.0f, 9.0f, 9.0f);
    }
    engine::NavAgent& agent(const std::string& name, const engine::Vec3& position) {
        engine::SceneObject& object = w.object(name);
        object.node().setPosition(position);
        return *object.addComponent<engine::NavAgent>();
    }
    engine::NavObstacle& obstacle(const std::string& name, const engine::Vec3& position,
                                  const engine::Vec3& size, bool carve) {
        engine::SceneObject& object = w.object(name);
        object.node().setPosition(position);
        auto* obstacle = object.addComponent<engine::NavObstacle>();
        obstacle->size = size;
        obstacle->carve = carve;
        return *obstacle;
    }

    // Steps until `done` holds or `seconds` have passed; true when it held.
    template <class F> bool runUntil(float seconds, F&& done) {
        for (float t = 0.0f; t < seconds; t += 0.02f) {
            if (done()) return true;
            w.step();
        }
        return done();
    }

    TestWorld w{7, false};
};

} // namespace test
