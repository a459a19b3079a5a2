#pragma once

// The shipped player (rifle in slot 0, pistol in slot 1, five grenades) standing on a floor, and
// the shipped pickup templates placed around it below a message counter, in a world stepped
// whole frames. One scene per test or per row of a table.

#include "engine/content/content_store.h"
#include "engine/physics/box_collider.h"
#include "engine/scene/world.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/characters/kx_character_controller.h"
#include "gameplay/characters/kx_character_inventory.h"
#include "gameplay/game/kx_player_settings.h"
#include "gameplay/pickups/kx_pickup_object.h"
#include "support/actor_fixture.h"
#include "support/input_driver.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace test {

// Counts what a taken pickup sends upwards, as an objective above it would.
class PickupMessageCounter : public engine::Reflect<PickupMessageCounter, engine::Component> {
public:
    static constexpr const char* kTypeName = "TestPickupMessageCounter";
    static void describe(engine::TypeBuilder<PickupMessageCounter>& t) {
        t.message("TargetPickedUp", &PickupMessageCounter::TargetPickedUp);
        t.message("CollectablePickup", &PickupMessageCounter::CollectablePickup);
    }
    void TargetPickedUp() { ++targets; }
    void CollectablePickup() {
        if (targets == 0) collectedBeforeTarget = true;
        ++collected;
    }
    int targets = 0;
    int collected = 0;
    bool collectedBeforeTarget = false;
};

class PickupScene : public ActorFixture {
public:
    static constexpr const char* kArmedPlayer = R"({"version": 1, "root": {
      "template": "templates/characters/player.json", "name": "Player1",
      "components": [{"type": "KxCharacterInventory", "WeaponListObject": "settings/weapon_list.json",
        "InitialWeapons": ["templates/weapons/rifle.json", "templates/weapons/pistol.json"],
        "grenadesPrefab": "templates/effects/grenade.json"}]}})";
    static constexpr int kRocketLauncherType = 3;

    PickupScene() {
        engine::registerType<PickupMessageCounter>();
        engine::SceneObject& floor = world.object("Floor");
        floor.node().setPosition(engine::Vec3(0.0f, -0.5f, 0.0f));
        floor.setLayer(world->layers().indexOf("Floor"));
        floor.addComponent<engine::BoxCollider>()->size = engine::Vec3(80.0f, 1.0f, 80.0f);
        pickups = &world.object("Pickups");
        counter = pickups->addComponent<PickupMessageCounter>();
    }

    // The armed player at the origin, settled with every component started. `controller`
    // overrides fields of its KxCharacterController.
    kx::KxCharacter& standingPlayer(const std::string& name = "Player1",
                                    const engine::Vec3& at = engine::Vec3(0.0f),
                                    const std::string& controller = "{}") {
        nlohmann::json json = nlohmann::json::parse(kArmedPlayer);
        json["root"]["name"] = name;
        nlohmann::json overrides = nlohmann::json::parse(controller);
        overrides["type"] = "KxCharacterController";
        json["root"]["components"].push_back(overrides);
        engine::TemplateRef armed = world->content().loadTemplateFromJson("test/" + name + ".json", json);
        EXPECT_TRUE(armed) << contentError();
        engine::InstantiateOptions options;
        options.position = at;
        engine::SceneObject* actor = world->instantiate(armed, options);
        world.step(25);
        return *actor->getComponent<kx::KxCharacter>();
    }

    // A copy of the shipped pickup `file` (under content/templates/pickups) at `at`, below the
    // message counter; `fields` overrides fields of its pickup component `kind`.
    template <class Kind = kx::KxPickupObject>
    Kind& place(const std::string& file, const engine::Vec3& at, const std::string& kind = "",
                const std::string& fields = "{}") {
        engine::TemplateRef source = world->content().loadTemplate("templates/pickups/" + file);
        if (!kind.empty()) {
            nlohmann::json component = nlohmann::json::parse(fields);
            component["type"] = kind;
            nlohmann::json json = {{"version", 1},
                                   {"root",
                                    {{"template", "templates/pickups/" + file},
                                     {"components", nlohmann::json::array({component})}}}};
            source = world->content().loadTemplateFromJson(
                "test/pickup_" + std::to_string(serial++) + ".json", json);
        }
        EXPECT_TRUE(source) << contentError();
        engine::InstantiateOptions options;
        options.parent = pickups;
        options.position = at;
        options.keepWorldPose = true;
        engine::SceneObject* copy = world->instantiate(source, options);
        return *copy->getComponent<Kind>();
    }

    // The shipped settings with the given fields changed.
    kx::KxPlayerSettings& settings(const std::string& fields) {
        nlohmann::json json = nlohmann::json::parse(fields);
        json["version"] = 1;
        json["type"] = "KxPlayerSettings";
        auto* loaded = static_cast<kx::KxPlayerSettings*>(world->content().loadAssetFromJson(
            "test/settings_" + std::to_string(serial++) + ".json", json, kx::KxPlayerSettings::staticType()));
        EXPECT_NE(loaded, nullptr) << contentError();
        return *loaded;
    }

    static engine::SceneObject& modelOf(kx::KxCharacter& player) { return *player.model(); }
    static kx::KxCharacterInventory& inventoryOf(kx::KxCharacter& player) {
        return *player.characterInventory;
    }

    // Moves the player's model onto `at` and lets the contacts run.
    void walkTo(kx::KxCharacter& player, const engine::Vec3& at, int frames = 3) {
        modelOf(player).node().setPosition(at);
        world.step(frames);
    }

    std::string contentError() {
        return world->content().lastError() ? world->content().lastError()->message() : "";
    }

    engine::SceneObject* pickups = nullptr;
    PickupMessageCounter* counter = nullptr;
    InputDriver input{world.world()};
    int serial = 0;
};

} // namespace test
