/*
 * Gives the legacy tests a common ground: SetUp builds the floor, binds the pad map and connects
 * pad 1, after which a test spawns characters, moves the pad and steps the world to see the
 * effect. The spawn helpers go through one template loader and record a test failure when
 * something they need is absent. spawnPlayer also stores the character's controller and inventory
 * in the fixture, so a test reads those pointers only after calling it, and a further call points
 * them at the newest character.
 */
#pragma once

// A floor with the legacy characters of content/templates/legacy on it, driven through the input
// system by pad 1 (no dead zone, so stick values arrive unchanged) and the keyboard.

#include "engine/content/content_store.h"
#include "engine/physics/box_collider.h"
#include "engine/scene/world.h"
#include "gameplay/legacy/kx_enemy_ai.h"
#include "gameplay/legacy/kx_top_down_char_controller.h"
#include "gameplay/legacy/kx_top_down_char_inventory.h"
#include "support/actor_fixture.h"
#include "support/input_driver.h"

#include <gtest/gtest.h>
#include <string>

namespace test {

// Melee is the one action bound to a key; a test drives the others by sending to pad 1, as in
// padButton(1, "A", true) for "Use".
inline constexpr const char* kLegacyPadMap = R"([
  {"name": "Horizontal", "pad": 1, "padAxis": "LeftX", "deadZone": 0},
  {"name": "Vertical", "pad": 1, "padAxis": "LeftY", "deadZone": 0},
  {"name": "LookX", "pad": 1, "padAxis": "RightX", "deadZone": 0},
  {"name": "LookY", "pad": 1, "padAxis": "RightY", "deadZone": 0},
  {"name": "Aim", "pad": 1, "positivePadButtons": ["LeftShoulder"]},
  {"name": "Roll", "pad": 1, "positivePadButtons": ["B"]},
  {"name": "Use", "pad": 1, "positivePadButtons": ["A"]},
  {"name": "Sprint", "pad": 1, "positivePadButtons": ["X"]},
  {"name": "Fire", "pad": 1, "positivePadButtons": ["RightShoulder"]},
  {"name": "Melee", "positiveKeys": ["V"]}])";

class LegacyFixture : public ::testing::Test, public ActorFixture {
protected:
    void SetUp() override {
        engine::SceneObject& floor = world.object("Floor");
        // The box is 1 high, so a node at y = -0.5 puts its top at y = 0, the default spawn
        // height.
        floor.node().setPosition(engine::Vec3(0.0f, -0.5f, 0.0f));
        floor.addComponent<engine::BoxCollider>()->size = engine::Vec3(60.0f, 1.0f, 60.0f);
        pad.useMap("test/legacy_pad_map.json", kLegacyPadMap);
        pad.connectPad(1);
    }

    // Places an instance turned by yaw about the y axis. A template that does not load is recorded
    // as a failure and gives null, so callers test the result.
    engine::SceneObject* spawn(const std::string& templatePath, const engine::Vec3& at, float yaw = 0.0f) {
        engine::TemplateRef source = world->content().loadTemplate(templatePath);
        EXPECT_TRUE(source) << templatePath;
        if (!source) return nullptr;
        engine::InstantiateOptions options;
        options.position = at;
        options.rotation = engine::fromEuler(0.0f, yaw, 0.0f);
        return world->instantiate(source, options);
    }

    // The legacy player (its group holds the character, the aim marker, the camera rig and HUD).
    kx::KxTopDownCharController& spawnPlayer(const engine::Vec3& at = engine::Vec3(0.0f), float yaw = 0.0f) {
        engine::SceneObject* group = spawn("templates/legacy/legacy_player.json", at, yaw);
        // The template's root is the group, so the character is its child "Player". Each lookup
        // passes a null on to the expectation below.
        engine::SceneObject* character = group ? group->node().findChild("Player") : nullptr;
        controller = character ? character->getComponent<kx::KxTopDownCharController>() : nullptr;
        inventory = character ? character->getComponent<kx::KxTopDownCharInventory>() : nullptr;
        EXPECT_TRUE(controller && inventory);
        return *controller;
    }

    kx::KxEnemyAI& spawnEnemy(const char* kind, const engine::Vec3& at, float yaw = 0.0f,
                              engine::SceneObject* parent = nullptr) {
        engine::SceneObject* object = spawn(std::string("templates/legacy/") + kind + ".json", at, yaw);
        if (object && parent) object->node().setParent(parent);
        kx::KxEnemyAI* enemy = object ? object->getComponent<kx::KxEnemyAI>() : nullptr;
        EXPECT_TRUE(enemy) << kind;
        return *enemy;
    }

    InputDriver pad{world.world()};
    // Raw pointers into the world's objects, null until spawnPlayer runs and not to be used once
    // that character is destroyed.
    kx::KxTopDownCharController* controller = nullptr;
    kx::KxTopDownCharInventory* inventory = nullptr;
};

} // namespace test
