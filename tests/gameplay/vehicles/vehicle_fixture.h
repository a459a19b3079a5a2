/*
 * Sets up a drivable scene for vehicle tests: the constructor lays a floor, and the spawn methods
 * wrap a shipped template in a small JSON template built in memory, load it and place it in the
 * world. Each spawn stores raw pointers to the components it finds, so these stay null until the
 * matching spawn call and point at the latest actor after a second one. Input goes through a
 * driver bound to the same world, and it takes effect as the world is stepped.
 */
#pragma once

// A shipped hover tank on a floor of level geometry, optionally with the shipped armed player
// beside it, driven through the world's input system.

#include "engine/content/content_store.h"
#include "engine/physics/box_collider.h"
#include "engine/scene/world.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/characters/kx_character_controller.h"
#include "gameplay/characters/kx_character_inventory.h"
#include "gameplay/vehicles/kx_vehicle.h"
#include "gameplay/vehicles/kx_vehicle_controller.h"
#include "support/actor_fixture.h"
#include "support/input_driver.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace test {

class VehicleFixture : public ActorFixture {
public:
    static constexpr const char* kTankController = "templates/vehicles/hover_tank_controller.json";

    // The floor is one unit thick and centred at y -0.5, so its top lies at y 0 and the default
    // tank position is right at its surface. It reaches from -40 to 40 in x and z.
    VehicleFixture() { box("Floor", engine::Vec3(0.0f, -0.5f, 0.0f), engine::Vec3(80.0f, 1.0f, 80.0f)); }

    // A box of level geometry on `layer` centred at `centre`.
    engine::SceneObject& box(const std::string& name, engine::Vec3 centre, engine::Vec3 size,
                             const char* layer = "Default") {
        engine::SceneObject& ground = world.object(name);
        ground.setLayer(world->layers().indexOf(layer));
        ground.node().setPosition(centre);
        ground.addComponent<engine::BoxCollider>()->size = size;
        return ground;
    }

    // The shipped tank controller at `at` facing `yaw`, with `overrides` merged into its
    // controller's fields.
    kx::KxVehicleController& spawnTank(engine::Vec3 at = engine::Vec3(0.0f), float yaw = 0.0f,
                                       const nlohmann::json& overrides = nlohmann::json::object()) {
        // The type is written after the overrides are copied, so an override cannot change which
        // component the entry addresses.
        nlohmann::json entry = overrides;
        entry["type"] = "KxVehicleController";
        const nlohmann::json json = {
            {"version", 1},
            {"root", {{"template", kTankController}, {"name", "TankSpot"}, {"components", {entry}}}}};
        // The counter gives every wrapper its own path, such as test/tank_0.json and then
        // test/player_1.json, so a later load does not reuse the name of an earlier one.
        engine::TemplateRef made =
            world->content().loadTemplateFromJson("test/tank_" + std::to_string(serial_++) + ".json", json);
        EXPECT_TRUE(made) << (world->content().lastError() ? world->content().lastError()->message() : "");
        engine::InstantiateOptions options;
        options.position = at;
        options.rotation = engine::fromEuler(0.0f, yaw, 0.0f);
        engine::SceneObject* placed = world->instantiate(made, options);
        controller = placed->getComponent<kx::KxVehicleController>();
        // The vehicle is taken from the controller's own reference right after instantiation,
        // before any step.
        tank = controller->actualVehicle.get();
        return *controller;
    }

    // The shipped armed player standing at `at`.
    kx::KxCharacterController& spawnPlayer(engine::Vec3 at, const nlohmann::json& controllerOverrides = {}) {
        nlohmann::json json = nlohmann::json::parse(R"({"version": 1, "root": {
          "template": "templates/characters/player.json", "name": "Player1", "components": []}})");
        // The default argument is a null JSON value, which leaves the components list empty. Any
        // object, even an empty one, adds a controller entry.
        if (!controllerOverrides.is_null()) {
            nlohmann::json entry = controllerOverrides;
            entry["type"] = "KxCharacterController";
            json["root"]["components"].push_back(entry);
        }
        engine::TemplateRef armed =
            world->content().loadTemplateFromJson("test/player_" + std::to_string(serial_++) + ".json", json);
        engine::InstantiateOptions options;
        options.position = at;
        engine::SceneObject* actor = world->instantiate(armed, options);
        player = actor->getComponent<kx::KxCharacterController>();
        character = actor->getComponent<kx::KxCharacter>();
        inventory = actor->getComponent<kx::KxCharacterInventory>();
        return *player;
    }

    // Presses and releases a key over two frames.
    void tap(const std::string& key, float frameSeconds = 0.02f) {
        // Press and release each get a step of their own, so the world sees the key down for one
        // frame. With the default frame time a tap moves the world on by 0.04 seconds.
        input.key(key, true);
        world.step(1, frameSeconds);
        input.key(key, false);
        world.step(1, frameSeconds);
    }

    float tankHeight() const { return tank->node().position().y; }

    kx::KxVehicleController* controller = nullptr;
    kx::KxVehicle* tank = nullptr;
    kx::KxCharacterController* player = nullptr;
    kx::KxCharacter* character = nullptr;
    kx::KxCharacterInventory* inventory = nullptr;
    InputDriver input{world.world()};

private:
    int serial_ = 0;
};

} // namespace test
