#pragma once

// A level for the objectives' tests: the game director's test level (floor, spawn points, the
// real player) with the objectives manager on the director's object, the shipped objectives
// panel and banner, and the case's objectives and targets as scene objects. Player 1 stands at
// (-6, 0, 0). Named messages are recorded as they are delivered.

#include "engine/scene/world.h"
#include "engine/ui/text.h"
#include "gameplay/camera_hud/kx_actor_hud.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/game/kx_game_setup_fixture.h"
#include "gameplay/objectives/kx_objective.h"
#include "gameplay/objectives/kx_objectives_manager.h"
#include "gameplay/objectives/kx_reach_target.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace test {

// Stands for a destroyable prop: told to break, it reports its destruction upwards.
class TestBreakable : public engine::Reflect<TestBreakable, engine::Component> {
public:
    static constexpr const char* kTypeName = "TestBreakable";
    static void describe(engine::TypeBuilder<TestBreakable>&) {}
    void Break() {
        sendMessageUpwards("ActorDestroyed");
        world().destroy(object());
    }
};

// A reach or hold zone: a 2 m trigger box with a marker, under the objective or in the open.
inline std::string zoneObject(const std::string& name, const std::string& at,
                              const std::string& fields = "") {
    return R"({"name": ")" + name + R"(", "id": ")" + name + R"(", "position": )" + at +
           R"(, "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2], "center": [0, 1, 0]},
              {"type": "MeshRenderer", "mesh": "Box", "material": "materials/marker.json"},
              {"type": "KxReachTarget", "zoneTarget": "@)" +
           name + R"(", "activeColor": [0, 1, 0, 1])" + (fields.empty() ? "" : ", " + fields) + "}]}";
}

// A grenade pickup, an object standing for a destroyable prop and an enemy soldier far off, each
// followed by a comma as the level's object list takes them.
inline std::string pickupObject(const std::string& id, const std::string& at) {
    return R"({"template": "templates/pickups/grenades.json", "name": ")" + id + R"(", "id": ")" + id +
           R"(", "position": )" + at + "},";
}
inline std::string propObject(const std::string& id, const std::string& at) {
    return R"({"name": ")" + id + R"(", "id": ")" + id + R"(", "position": )" + at +
           R"(, "components": [{"type": "TestBreakable"}]},)";
}
inline const std::string kEnemy =
    R"({"template": "templates/characters/enemy_soldier.json", "name": "Enemy1", "id": "e1", "position": [20, 0, 25]},)";

// An objective object: `fields` are its KxObjective fields, `children` its child objects.
inline std::string objectiveObject(const std::string& id, const std::string& fields,
                                   const std::string& children = "") {
    return R"({"name": ")" + id + R"(", "id": ")" + id + R"(", "components": [{"type": "KxObjective", )" +
           fields + R"(}], "children": [)" + children + "]}";
}

class ObjectivesLevel : public GameSetupLevel {
public:
    static constexpr const char* kSinglePlayer =
        R"("mode": "SinglePlayer", "actualPlayerCount": 1, "GameOverUI": "test/screen.json", "LevelCompleteUI": "test/screen.json")";
    static constexpr const char* kOnePlayer =
        R"("playersInGame": [true], "useLives": true, "livesPerPlayer": 3)";
    static constexpr const char* kTwoPlayers = R"("playersInGame": [true, true])";
    static constexpr const char* kCoop = R"("mode": "Coop", "actualPlayerCount": 2)";
    // A manager of one objective "Obj" with a short pause and banner.
    static constexpr float kPause = 0.2f; // seconds before each objective
    static constexpr const char* kManager =
        R"("delayTimer": 0.2, "timeToShowCompleteMissionHUD": 0.5, "Objectives": ["@Obj"])";

    ObjectivesLevel() { engine::registerType<TestBreakable>(); }

    // `objects`: the case's scene objects, each followed by a comma; `manager`: fields of the
    // manager besides the HUD templates (its objective list among them).
    void startLevel(const std::string& objects, const std::string& manager,
                    const std::string& players = kOnePlayer, const std::string& director = kSinglePlayer) {
        start(players, director, objects,
              R"(, {"type": "KxObjectivesManager", "objectivesHUD": "templates/hud/objectives_hud.json",
                  "objectiveCompleteHUD": "templates/hud/objective_complete_hud.json", )" +
                  manager + "}");
        world->setTraceSink([this](const nlohmann::json& event) {
            if (event["event"] == "message") messages.push_back(event["name"].get<std::string>());
        });
    }

    kx::KxObjectivesManager& manager() const {
        return *director()->object().getComponent<kx::KxObjectivesManager>();
    }
    kx::KxObjective& objective(const std::string& name) const {
        return *named(name)->getComponent<kx::KxObjective>();
    }
    kx::KxActorHUD& hud(int slot) const { return *player(slot)->actualHUD; }
    // Moves the slot's model onto `at` and lets the contacts run.
    void walk(int slot, const engine::Vec3& at, int frames = 3) {
        model(slot)->node().setPosition(at);
        step(frames);
    }
    // Through the pause, until the first objective has just started.
    void waitForObjective() { run(kPause + 0.06f); }
    void killEnemy(const std::string& name) {
        auto* enemy = named(name)->getComponent<kx::KxCharacter>();
        enemy->ApplyDamage(100000, 0.0f, 0, enemy->model()->node().position(), false, 0.0f, 1);
        ASSERT_TRUE(enemy->isDead);
    }
    // Once a take before has ended its animation: onto the pickup and the take input.
    void takePickup(const engine::Vec3& at) {
        for (int frame = 0; frame < 200 && controller(0)->UsingObject; ++frame)
            step();
        walk(0, at);
        press("E");
    }
    void breakProp(const std::string& name) {
        named(name)->getComponent<TestBreakable>()->Break();
        step();
    }
    int received(const std::string& message) const {
        return static_cast<int>(std::count(messages.begin(), messages.end(), message));
    }
    std::string panelText(const char* part) const {
        engine::SceneObject* object = named(part);
        return object ? object->getComponent<engine::Text>()->text : "<missing>";
    }
    bool shown(const char* name) const {
        engine::SceneObject* object = named(name);
        return object && object->activeInHierarchy();
    }

    std::vector<std::string> messages; // names of the delivered messages, in order
};

} // namespace test
