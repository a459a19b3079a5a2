#include "engine/input/input_map.h"
#include "engine/input/input_system.h"
#include "engine/input/queued_input_source.h"
#include "engine/input/scripted_input_source.h"
#include "support/test_world.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace engine;

namespace {

const char* const kActionNames[] = {"Horizontal",
                                    "Vertical",
                                    "LookX",
                                    "LookY",
                                    "FireTrigger",
                                    "Reload",
                                    "EquipWeapon",
                                    "Sprint",
                                    "Aim",
                                    "AimTrigger",
                                    "Roll",
                                    "Use",
                                    "Crouch",
                                    "ChangeWeapon",
                                    "Throw",
                                    "Fire",
                                    "Mouse ScrollWheel",
                                    "Melee"};

TEST(DefaultInputMap, HasEveryActionForFourPlayersAndTheFixedNames) {
    test::TestWorld world;
    const InputMap* map = world->system<InputSystem>().map();
    ASSERT_NE(map, nullptr) << "the content's input map did not load";
    EXPECT_EQ(world.log().errorCount(), 0);
    for (int player = 1; player <= 4; ++player) {
        for (const char* action : kActionNames) {
            std::string name = player == 1 ? action : action + std::to_string(player);
            EXPECT_TRUE(map->has(name)) << name;
        }
        EXPECT_TRUE(map->has("Player" + std::to_string(player) + "Start"));
    }
    for (const char* name : {"Mouse X", "Mouse Y", "Mouse ScrollWheel"})
        EXPECT_TRUE(map->has(name)) << name;
}

TEST(DefaultInputMap, EachPlayerReadsOwnPad) {
    test::TestWorld world;
    auto& input = world->system<InputSystem>();
    auto& queue = input.setSource(std::make_unique<QueuedInputSource>());
    queue.push(InputEvent::padButton(true, 3, "A"));
    queue.push(InputEvent::padAxis(2, "LeftX", 1.0f));
    queue.push(InputEvent::keyDown("A"));
    world.step();
    EXPECT_TRUE(input.getButtonDown("Use3"));
    EXPECT_FALSE(input.getButton("Use"));
    EXPECT_FALSE(input.getButton("Use2"));
    EXPECT_EQ(input.getAxis("Horizontal2"), 1.0f);
    EXPECT_EQ(input.getAxisRaw("Horizontal"), -1.0f) << "player 1's keyboard";
    EXPECT_EQ(input.getAxisRaw("Horizontal3"), 0.0f);
}

TEST(ScriptedInput, TimelineDrivesKeysAndTouchesOnTheirFrames) {
    test::TestWorld world{1, false};
    std::string error;
    auto source = ScriptedInputSource::fromJson(nlohmann::json::parse(R"([
        {"frame": 4, "type": "keyUp", "key": "Space"},
        {"frame": 2, "type": "keyDown", "key": "Space"},
        {"frame": 3, "type": "touchBegan", "finger": 1, "position": [10, 20]},
        {"frame": 5, "type": "touchEnded", "finger": 1, "position": [30, 20]}
    ])"),
                                                error);
    ASSERT_TRUE(source) << error;
    auto& input = world->system<InputSystem>();
    input.setSource(std::move(source));

    struct Expect {
        bool keyDown, keyHeld, keyUp;
        int touches;
        TouchPhase phase;
    };
    const Expect frames[] = {
        {false, false, false, 0, TouchPhase::Began}, {true, true, false, 0, TouchPhase::Began},
        {false, true, false, 1, TouchPhase::Began},  {false, false, true, 1, TouchPhase::Stationary},
        {false, false, false, 1, TouchPhase::Ended}, {false, false, false, 0, TouchPhase::Began},
    };
    for (const Expect& e : frames) {
        world.step();
        SCOPED_TRACE("frame " + std::to_string(world->frame()));
        EXPECT_EQ(input.getKeyDown("Space"), e.keyDown);
        EXPECT_EQ(input.getKey("Space"), e.keyHeld);
        EXPECT_EQ(input.getKeyUp("Space"), e.keyUp);
        ASSERT_EQ(input.touchCount(), e.touches);
        if (e.touches) {
            EXPECT_EQ(input.touches()[0].phase, e.phase);
        }
    }
}

TEST(ScriptedInput, MalformedTimelineNamesEntryAndKey) {
    const std::pair<const char*, const char*> cases[] = {
        {R"([{"frame": 1, "type": "keyDown", "key": "A"}, {"type": "keyDown", "key": "A"}])", "[1].frame"},
        {R"([{"frame": 1, "type": "keyDwn", "key": "A"}])", "[0].type"},
        {R"([{"frame": 1, "type": "touchBegan", "finger": 0}])", "[0].position"},
        {R"([{"frame": 1, "type": "padDown", "pad": 1, "button": "A", "index": 0}])", "either"},
        {R"([{"frame": 1, "type": "wheel", "value": 1, "key": "A"}])", "[0].key"},
        {R"({"frame": 1})", "list"},
    };
    for (auto [text, fragment] : cases) {
        SCOPED_TRACE(text);
        std::string error;
        EXPECT_FALSE(ScriptedInputSource::fromJson(nlohmann::json::parse(text), error));
        EXPECT_NE(error.find(fragment), std::string::npos) << error;
    }
}

TEST(ScriptedInput, LoadsFromFile) {
    const std::string path = ::testing::TempDir() + "scripted_input_test.json";
    std::ofstream(path) << R"([{"frame": 1, "type": "mouseDown", "button": 1, "position": [3, 4]}])";
    std::string error;
    auto source = ScriptedInputSource::load(path, error);
    ASSERT_TRUE(source) << error;
    std::vector<InputEvent> events;
    source->poll(events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, InputEvent::Type::MouseButtonDown);
    EXPECT_EQ(events[0].button, 1);
    EXPECT_EQ(events[0].position, Vec2(3, 4));
    EXPECT_TRUE(source->finished());

    EXPECT_FALSE(ScriptedInputSource::load(path + ".missing", error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

} // namespace
