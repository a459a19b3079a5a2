/*
 * Checks that loading a controller either turns its names into indices or rejects it with a single
 * error that gives file, JSON path and reason. The broken cases start from one valid JSON and are
 * mostly loaded directly, while one goes through a content folder to cover the store's own lookup.
 * The last test loads the humanoid controller from the content and looks up parameters, layers and
 * states by name, so a rename there fails here.
 */
#include "anim_test_support.h"
#include "support/content_folder.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// A valid two-state controller; each broken case below changes one spot of it.
nlohmann::json validController() {
    // Positions matter to the tests: the parameters are Speed 0, Go 1, Armed 2 and the states Idle
    // 0, Run 1, and the edits address them by these numbers. Armed is the one parameter with a
    // default, and it is not a float, which the speed multiplier case relies on.
    return nlohmann::json::parse(R"({
        "version": 1, "type": "AnimatorController",
        "parameters": [{"name": "Speed", "kind": "float"}, {"name": "Go", "kind": "trigger"},
                       {"name": "Armed", "kind": "bool", "default": true}],
        "layers": [{"name": "Base", "states": [
                        {"name": "Idle", "length": 1, "loop": true, "speedParameter": "Speed",
                         "events": [{"time": 0.5, "function": "Ping"}]},
                        {"name": "Run", "length": 0.5}],
                    "transitions": [{"from": "Idle", "to": "Run", "conditions": [{"parameter": "Go", "mode": "if"}]}]}]
    })");
}

TEST(AnimatorControllerTest, ValidControllerResolvesItsNames) {
    test::TestWorld world{1, false};
    AnimatorController* controller = test::loadController(world, validController());
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(world.log().errorCount(), 0);
    // Names become positions: from "Idle" is state 0, to "Run" is state 1, the condition's "Go" is
    // parameter 1, and Idle's speed multiplier "Speed" is parameter 0.
    const AnimatorTransitionDef& transition = controller->layers[0].transitions[0];
    EXPECT_EQ(transition.fromIndex, 0);
    EXPECT_EQ(transition.toIndex, 1);
    EXPECT_EQ(transition.conditions[0].parameterIndex, 1);
    EXPECT_EQ(controller->layers[0].states[0].speedParameterIndex, 0);
}

TEST(AnimatorControllerTest, BrokenControllerIsRejectedWithOneErrorNamingFileAndPath) {
    using Pointer = nlohmann::json::json_pointer;
    // One broken spot with the message it must produce. Edits are JSON pointers such as
    // /layers/0/transitions/0/to, while `path` is the loader's notation for the same place,
    // layers[0].transitions[0].to.
    struct Case {
        const char* what;
        std::vector<std::pair<Pointer, nlohmann::json>> edits;
        const char* path;   // JSON path the error must name
        const char* reason; // fragment of the reason
    };
    // The path can stop short of the edit: two arguments on one event are an error of the event as
    // a whole, so it ends at events[0]. Limits are tried at their edge: an event at 1.0 in a
    // looping clip of length 1 is already outside, and a length of 0.0 is not above 0.
    const Case cases[] = {
        {"transition to an unknown state",
         {{Pointer("/layers/0/transitions/0/to"), "Rnu"}},
         "layers[0].transitions[0].to",
         "unknown state \"Rnu\""},
        {"transition from an unknown state",
         {{Pointer("/layers/0/transitions/0/from"), "Walk"}},
         "layers[0].transitions[0].from",
         "unknown state \"Walk\""},
        {"condition on an unknown parameter",
         {{Pointer("/layers/0/transitions/0/conditions/0/parameter"), "Og"}},
         "layers[0].transitions[0].conditions[0].parameter",
         "unknown parameter \"Og\""},
        {"comparison on a trigger",
         {{Pointer("/layers/0/transitions/0/conditions/0/mode"), "greater"}},
         "layers[0].transitions[0].conditions[0].mode",
         "trigger parameter \"Go\""},
        {"speed multiplier that is not a float",
         {{Pointer("/layers/0/states/0/speedParameter"), "Armed"}},
         "layers[0].states[0].speedParameter",
         "not a float"},
        {"event at the end of a looping clip",
         {{Pointer("/layers/0/states/0/events/0/time"), 1.0}},
         "layers[0].states[0].events[0].time",
         "outside the clip"},
        {"state without length",
         {{Pointer("/layers/0/states/1/length"), 0.0}},
         "layers[0].states[1].length",
         "above 0"},
        {"duplicate state",
         {{Pointer("/layers/0/states/1/name"), "Idle"}},
         "layers[0].states[1].name",
         "duplicate state"},
        {"bool default on a float",
         {{Pointer("/parameters/0/default"), true}},
         "parameters[0].default",
         "takes a number"},
        {"event with two arguments",
         {{Pointer("/layers/0/states/0/events/0/int"), 1},
          {Pointer("/layers/0/states/0/events/0/string"), "x"}},
         "layers[0].states[0].events[0]",
         "at most one"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world starts with no errors logged, so the count of one below belongs to this case
        // alone.
        test::TestWorld world{1, false};
        nlohmann::json json = validController();
        // Assigning through a pointer adds the key if it is missing, which the default on Speed
        // and the int and string on the event need.
        for (const auto& [where, value] : c.edits)
            json[where] = value;

        EXPECT_EQ(test::loadController(world, json, "animation/broken.json"), nullptr);
        // Stops here unless one error was logged; with none, back() below could be called on an
        // empty list.
        ASSERT_EQ(world.log().errorCount(), 1);
        const std::string& line = world.log().captured().back().text;
        EXPECT_NE(line.find("animation/broken.json: " + std::string(c.path)), std::string::npos) << line;
        EXPECT_NE(line.find(c.reason), std::string::npos) << line;
    }
}

TEST(AnimatorControllerTest, ControllerFileWithUnknownTargetStateFailsOnceThroughTheStore) {
    test::ContentFolder folder;
    nlohmann::json json = validController();
    json["layers"][0]["transitions"][0]["to"] = "Sprint";
    folder.write("animation/hero.json", json.dump());
    auto world = folder.makeWorld();

    EXPECT_EQ(world->content().asset<AnimatorController>("animation/hero.json"), nullptr);
    EXPECT_EQ(world->content().asset<AnimatorController>("animation/hero.json"), nullptr); // cached failure
    // The two lookups above must leave one message between them, and the total below rules out a
    // second error with different wording.
    EXPECT_EQ(world->log().count(LogLevel::Error,
                                 "animation/hero.json: layers[0].transitions[0].to: unknown state "
                                 "\"Sprint\" in layer \"Base\""),
              1);
    EXPECT_EQ(world->log().errorCount(), 1);
}

// The names that gameplay sets and reads on the humanoid model's animator.
TEST(AnimatorControllerTest, SampleHumanoidLoadsWithTheNamesGameplayUses) {
    test::TestWorld world;
    auto* humanoid = world->content().asset<AnimatorController>("animation/humanoid.json");
    ASSERT_NE(humanoid, nullptr);
    EXPECT_EQ(world.log().errorCount(), 0);

    const std::pair<const char*, AnimatorParameterKind> parameters[] = {
        {"Speed", AnimatorParameterKind::Float},
        {"X", AnimatorParameterKind::Float},
        {"Y", AnimatorParameterKind::Float},
        {"Temperature", AnimatorParameterKind::Float},
        {"OnGround", AnimatorParameterKind::Bool},
        {"Crouch", AnimatorParameterKind::Bool},
        {"Aiming", AnimatorParameterKind::Bool},
        {"Dead", AnimatorParameterKind::Bool},
        {"Reloading", AnimatorParameterKind::Bool},
        {"Armed", AnimatorParameterKind::Bool},
        {"RunStop", AnimatorParameterKind::Bool},
        {"driving", AnimatorParameterKind::Bool},
        {"MeleeType", AnimatorParameterKind::Int},
        {"Type", AnimatorParameterKind::Int},
        {"Side", AnimatorParameterKind::Int},
        {"vehicleType", AnimatorParameterKind::Int},
        {"Jump", AnimatorParameterKind::Trigger},
        {"Roll", AnimatorParameterKind::Trigger},
        {"GameOver", AnimatorParameterKind::Trigger},
        {"Hit", AnimatorParameterKind::Trigger},
        {"Alert", AnimatorParameterKind::Trigger},
        {"CancelAlert", AnimatorParameterKind::Trigger},
        {"Shoot", AnimatorParameterKind::Trigger},
        {"MeleeAttack", AnimatorParameterKind::Trigger},
        {"AttackMelee", AnimatorParameterKind::Trigger},
        {"ThrowG", AnimatorParameterKind::Trigger},
        {"Use", AnimatorParameterKind::Trigger},
        {"Pickup", AnimatorParameterKind::Trigger},
        {"StopUse", AnimatorParameterKind::Trigger},
    };
    for (const auto& [name, kind] : parameters) {
        int index = humanoid->parameterIndex(name);
        // Has to be an ASSERT: on a missing name the test ends here, before a negative index
        // reaches parameters[index].
        ASSERT_GE(index, 0) << name;
        EXPECT_EQ(humanoid->parameters[index].kind, kind) << name;
    }
    for (const char* layer : {"PistolLyr", "PistolActions", "RifleActions", "PartialActions"}) {
        // Above 0, not just found: layer 0 is the base, and these must be layers over it.
        EXPECT_GT(humanoid->layerIndex(layer), 0) << layer;
    }
    // Looked up in layer 0, so a state of the same name in an upper layer does not count.
    for (const char* state : {"Grounded", "Grounded_Unarmed", "Aiming", "Grounded_Armed_Crouch",
                              "Grounded_Unarmed_Crouch", "JumpEnd"}) {
        EXPECT_GE(humanoid->stateIndex(0, state), 0) << state;
    }
}

} // namespace
