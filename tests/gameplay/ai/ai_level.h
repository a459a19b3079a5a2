#pragma once

// A level for the AI tests: a 40 x 40 m floor with its top at y = 0 and a navigation mesh over
// it, the shipped enemy soldier and ally (optionally armed and with controller settings overridden) and
// the shipped player as the target.

#include "engine/anim/animator.h"
#include "engine/content/content_store.h"
#include "engine/nav/navigation_system.h"
#include "engine/physics/box_collider.h"
#include "engine/scene/world.h"
#include "gameplay/actors/kx_actor_utils.h"
#include "gameplay/ai/kx_ai_controller.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/characters/kx_character_inventory.h"
#include "support/actor_fixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace test {

class AILevel : public ActorFixture {
public:
    AILevel() {
        box("Floor", {0.0f, -0.5f, 0.0f}, {40.0f, 1.0f, 40.0f})
            .object()
            .setLayer(world->layers().indexOf("Floor"));
    }

    engine::BoxCollider& box(const std::string& name, const engine::Vec3& center, const engine::Vec3& size) {
        engine::SceneObject& object = world.object(name);
        object.node().setPosition(center);
        auto* collider = object.addComponent<engine::BoxCollider>();
        collider->size = size;
        return *collider;
    }
    // Builds the navigation mesh from the boxes placed so far.
    void buildMesh() { ASSERT_TRUE(world->system<engine::NavigationSystem>().rebuild()); }

    // The shipped enemy soldier at `position` facing `yaw` degrees. `controller` and
    // `inventory` are JSON objects of field overrides; a non-empty `weapon` arms it.
    kx::KxAIController& enemy(const engine::Vec3& position, float yaw = 0.0f,
                              const std::string& controller = "{}", const std::string& weapon = "") {
        nlohmann::json ai = nlohmann::json::parse(controller);
        ai["component"] = "KxAIController";
        nlohmann::json components = nlohmann::json::array({ai});
        if (!weapon.empty()) {
            components.push_back({{"type", "KxCharacterInventory"},
                                  {"WeaponListObject", "settings/weapon_list.json"},
                                  {"InitialWeapons", {weapon}}});
        }
        return *spawn<kx::KxAIController>("templates/characters/enemy_soldier.json", components, position,
                                          yaw);
    }

    // The shipped ally (a rifleman on the players' side) at `position`.
    kx::KxAIController& ally(const engine::Vec3& position, float yaw = 0.0f) {
        return *spawn<kx::KxAIController>("templates/characters/ally.json", nlohmann::json::array(), position,
                                          yaw);
    }

    // The shipped player (unarmed) at `position`.
    kx::KxCharacter& player(const engine::Vec3& position, float yaw = 0.0f) {
        return *spawn<kx::KxCharacter>("templates/characters/player.json", nlohmann::json::array(), position,
                                       yaw);
    }

    static engine::SceneObject& modelOf(const kx::KxAIController& brain) { return *brain.model(); }
    static engine::Animator& animatorOf(const kx::KxAIController& brain) {
        return *modelOf(brain).getComponent<engine::Animator>();
    }

    template <class T>
    T* spawn(const std::string& base, const nlohmann::json& components, const engine::Vec3& position,
             float yaw) {
        nlohmann::json json = {{"version", 1},
                               {"root", {{"template", base}, {"name", "Spawned" + std::to_string(serial)}}}};
        if (!components.empty()) json["root"]["components"] = components;
        engine::TemplateRef made =
            world->content().loadTemplateFromJson("test/ai_" + std::to_string(serial++) + ".json", json);
        EXPECT_TRUE(made) << (world->content().lastError() ? world->content().lastError()->message() : "");
        if (!made) return nullptr;
        engine::InstantiateOptions options;
        options.position = position;
        options.rotation = engine::fromEuler(0.0f, yaw, 0.0f);
        engine::SceneObject* actor = world->instantiate(made, options);
        EXPECT_NE(actor, nullptr);
        return actor ? actor->getComponent<T>() : nullptr;
    }

    int serial = 0;
};

} // namespace test
