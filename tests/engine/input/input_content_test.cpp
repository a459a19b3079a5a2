/*
 * Checks the path from input data to what a game reads: the content's input map, event timelines
 * in JSON, and the key names they may use. Events come from a source, either a queue filled by the
 * test or a script, and take effect when the world steps; the tests then query actions, keys and
 * touches by name. Other tests call the JSON reader or poll a script directly, without a world. A
 * timeline that is rejected yields an empty result and an error text that points at the bad entry,
 * so much of the checking is done on those messages.
 */
#include "engine/input/input_event_json.h"
#include "engine/input/input_map.h"
#include "engine/input/input_system.h"
#include "engine/input/key_names.h"
#include "engine/input/queued_input_source.h"
#include "engine/input/scripted_input_source.h"
#include "support/test_world.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// Base names, as player 1 uses them. Players 2 to 4 have the same actions with their number
// appended, so a name added here is required four times over.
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
    // Fatal, since the loops below dereference the map.
    ASSERT_NE(map, nullptr) << "the content's input map did not load";
    EXPECT_EQ(world.log().errorCount(), 0);
    for (int player = 1; player <= 4; ++player) {
        for (const char* action : kActionNames) {
            // Player 1 gets the bare name and the others a suffix: "Reload" for player 1,
            // "Reload3" for player 3.
            std::string name = player == 1 ? action : action + std::to_string(player);
            EXPECT_TRUE(map->has(name)) << name;
        }
        // Here the number sits inside the name and player 1 has one too: "Player1Start", not
        // "PlayerStart".
        EXPECT_TRUE(map->has("Player" + std::to_string(player) + "Start"));
    }
    // The mouse movement names are required without a player number only.
    for (const char* name : {"Mouse X", "Mouse Y", "Mouse ScrollWheel"})
        EXPECT_TRUE(map->has(name)) << name;
}

TEST(DefaultInputMap, EachPlayerReadsOwnPad) {
    test::TestWorld world;
    auto& input = world->system<InputSystem>();
    // The input system takes ownership of the source, and the returned reference lets the test go
    // on filling it.
    auto& queue = input.setSource(std::make_unique<QueuedInputSource>());
    // Pads are numbered from 1 like the players, so this press on pad 3 must show up as "Use3" and
    // nowhere else.
    queue.push(InputEvent::padButton(true, 3, "A"));
    queue.push(InputEvent::padAxis(2, "LeftX", 1.0f));
    // The same letter as the pad button above, but on the keyboard: it moves player 1 left and
    // must not trigger "Use".
    queue.push(InputEvent::keyDown("A"));
    // Queued events reach the queries only through a step, so push everything first.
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
    // The key is down from frame 2 to frame 4 and the touch lasts from frame 3 to frame 5. Frame 1
    // has no event, which shows that nothing arrives early.
    auto source = ScriptedInputSource::fromJson(nlohmann::json::parse(R"([
        {"frame": 2, "type": "keyDown", "key": "Space"},
        {"frame": 3, "type": "touchBegan", "finger": 1, "position": [10, 20]},
        {"frame": 4, "type": "keyUp", "key": "Space"},
        {"frame": 5, "type": "touchEnded", "finger": 1, "position": [30, 20]}
    ])"),
                                                error);
    ASSERT_TRUE(source) << error;
    auto& input = world->system<InputSystem>();
    input.setSource(std::move(source));

    // What the queries must return after one step. The phase is compared only when touches is not
    // 0, so the Began in rows without a touch is a filler.
    struct Expect {
        bool keyDown, keyHeld, keyUp;
        int touches;
        TouchPhase phase;
    };
    // One row per frame, from 1 to 6. The key counts as down only on frame 2 and is still held on
    // frame 3; its release on frame 4 reports up and no longer held. The touch has no event on
    // frame 4, so it turns Stationary. On frame 5 it is still listed, as Ended, and it is gone on
    // frame 6.
    const Expect frames[] = {
        {false, false, false, 0, TouchPhase::Began}, {true, true, false, 0, TouchPhase::Began},
        {false, true, false, 1, TouchPhase::Began},  {false, false, true, 1, TouchPhase::Stationary},
        {false, false, false, 1, TouchPhase::Ended}, {false, false, false, 0, TouchPhase::Began},
    };
    for (const Expect& e : frames) {
        // Step before reading: the first step plays frame 1 of the timeline, which matches the
        // first row.
        world.step();
        SCOPED_TRACE("frame " + std::to_string(world->frame()));
        EXPECT_EQ(input.getKeyDown("Space"), e.keyDown);
        EXPECT_EQ(input.getKey("Space"), e.keyHeld);
        EXPECT_EQ(input.getKeyUp("Space"), e.keyUp);
        // Fatal, so that touches()[0] is not read from an empty list.
        ASSERT_EQ(input.touchCount(), e.touches);
        if (e.touches) {
            EXPECT_EQ(input.touches()[0].phase, e.phase);
        }
    }
}

// Every text here is valid JSON but not a valid timeline. The message must contain the given
// fragment, usually the place of the fault: "[1].frame" is the frame key of the second entry, and
// a recorded session puts "events" in front of the index.
TEST(ScriptedInput, MalformedTimelineNamesEntryAndKey) {
    // Several numbers are picked to catch a narrowing conversion made before the range check. Pad
    // 4294967297 is 2^32 + 1 and would wrap to 1, a valid pad; finger 2147483648 is 2^31, one past
    // the largest int; frame 18446744073709551615 is 2^64 - 1 and does not fit a signed 64-bit
    // integer. 1e39 and -3.5e38 are finite as doubles but lie beyond the float limit of about
    // 3.4e38.
    const std::pair<const char*, const char*> cases[] = {
        {R"([{"frame": 1, "type": "keyDown", "key": "A"}, {"type": "keyDown", "key": "A"}])", "[1].frame"},
        {R"([{"frame": 1, "type": "keyDwn", "key": "A"}])", "[0].type"},
        {R"([{"frame": 1, "type": "touchBegan", "finger": 0}])", "[0].position"},
        {R"([{"frame": 1, "type": "padDown", "pad": 1, "button": "A", "index": 0}])", "either"},
        {R"([{"frame": 1, "type": "wheel", "value": 1, "key": "A"}])", "[0].key"},
        {R"("keyDown")", "expected a list of timed events"},
        // A recorded session: its events and frame times are checked the same way.
        {R"({"frame": 1})", "frame: not a key of a recorded session"},
        {R"({"version": 1})", "events: missing"},
        {R"({"events": 3})", "events: expected a list of timed events"},
        {R"({"events": [{"frame": 1, "type": "keyDwn", "key": "A"}]})", "events[0].type"},
        {R"({"events": [], "frameSeconds": [0.016, 0]})",
         "frameSeconds[1]: expected a finite frame time above 0"},
        {R"({"events": [], "frameSeconds": 0.016})", "frameSeconds: expected a list"},
        // Frames: whole numbers from 1, never decreasing; the first one out of order is named.
        {R"([{"frame": 0, "type": "keyDown", "key": "A"}])", "[0].frame: expected a frame number from 1"},
        {R"([{"frame": 2.5, "type": "keyDown", "key": "A"}])", "[0].frame: expected a frame number"},
        {R"([{"frame": 18446744073709551615, "type": "keyDown", "key": "A"}])", "[0].frame: expected"},
        {R"([{"frame": 3, "type": "keyDown", "key": "A"}, {"frame": 3, "type": "keyUp", "key": "A"},
             {"frame": 2, "type": "keyDown", "key": "B"}, {"frame": 1, "type": "keyUp", "key": "B"}])",
         "[2].frame: 2 comes after frame 3; events must be in frame order"},
        // Names the devices do not know.
        {R"([{"frame": 1, "type": "keyDown", "key": "Wx"}])", "[0].key: unknown key \"Wx\""},
        {R"([{"frame": 1, "type": "keyUp", "key": "space"}])", "[0].key: unknown key"},
        {R"([{"frame": 1, "type": "padAxis", "pad": 1, "axis": "Nope", "value": 0}])",
         "[0].axis: unknown pad axis \"Nope\""},
        {R"([{"frame": 1, "type": "padDown", "pad": 1, "button": "Z"}])", "[0].button: unknown pad button"},
        {R"([{"frame": 1, "type": "padAxis", "pad": 1, "index": 6, "value": 0}])",
         "[0].index: expected an integer from 0 to 5, got 6"},
        {R"([{"frame": 1, "type": "padUp", "pad": 1, "index": -1}])",
         "[0].index: expected an integer from 0 to 14"},
        // Numbers out of their device's range, wrapping or not finite.
        {R"([{"frame": 1, "type": "padConnected", "pad": 99}])",
         "[0].pad: expected an integer from 1 to 4, got 99"},
        {R"([{"frame": 1, "type": "padConnected", "pad": 0}])", "[0].pad: expected an integer from 1 to 4"},
        {R"([{"frame": 1, "type": "padConnected", "pad": 4294967297}])", "[0].pad: expected an integer"},
        {R"([{"frame": 1, "type": "touchBegan", "finger": 2147483648, "position": [0, 0]}])",
         "[0].finger: expected an integer from 0 to 31"},
        {R"([{"frame": 1, "type": "touchMoved", "finger": -1, "position": [0, 0]}])", "[0].finger"},
        {R"([{"frame": 1, "type": "mouseDown", "button": 3, "position": [0, 0]}])",
         "[0].button: expected an integer from 0 to 2"},
        {R"([{"frame": 1, "type": "padAxis", "pad": 1, "axis": "LeftX", "value": 1.5}])",
         "[0].value: expected a finite number from -1 to 1, got 1.5"},
        {R"([{"frame": 1, "type": "padAxis", "pad": 1, "axis": "LeftX", "value": "full"}])", "[0].value"},
        {R"([{"frame": 1, "type": "wheel", "value": 1e39}])", "[0].value: expected a finite number"},
        {R"([{"frame": 1, "type": "mouseMove", "position": [0, -3.5e38]}])",
         "[0].position: expected [x, y] of finite"},
        // A huge value is quoted only in part.
        {R"([{"frame": 1, "type": "keyDown", "key": "Aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"}])",
         "\"Aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa..."},
    };
    for (auto [text, fragment] : cases) {
        SCOPED_TRACE(text);
        std::string error;
        // The parse itself must succeed: it throws on broken JSON, and the test would then fail
        // before reaching the timeline checks.
        EXPECT_FALSE(ScriptedInputSource::fromJson(nlohmann::json::parse(text), error));
        EXPECT_NE(error.find(fragment), std::string::npos) << error;
    }
}

// What a recording writes reads back to the same events, one of every kind.
TEST(ScriptedInput, RecordedEventsReadBackTheSame) {
    // Values such as 1/3 and -0.123456789 have no short exact decimal form, so they come back
    // equal only if the writer keeps enough digits.
    const InputEvent events[] = {
        InputEvent::keyDown("Space"),
        InputEvent::keyUp("LeftShift"),
        InputEvent::mouseMove({12.25f, 700.5f}),
        InputEvent::mouseButton(true, 2, {1.0f / 3.0f, 5.0f}),
        InputEvent::mouseButton(false, 0, {0.0f, 0.0f}),
        InputEvent::mouseWheel(-1.5f),
        InputEvent::padAxis(2, "LeftY", -0.123456789f),
        InputEvent::padButton(true, 4, "RightShoulder"),
        InputEvent::padButton(false, 1, "A"),
        InputEvent::padConnection(true, 3),
        InputEvent::padConnection(false, 3),
        InputEvent::touch(InputEvent::Type::TouchBegan, 7, {640.0f, 360.0f}),
        InputEvent::touch(InputEvent::Type::TouchMoved, 7, {641.5f, 359.75f}),
        InputEvent::touch(InputEvent::Type::TouchEnded, 7, {641.5f, 359.75f}),
        InputEvent::touch(InputEvent::Type::TouchCancelled, 0, {2.0f, 3.0f}),
    };
    // A pad control can be given by number instead of by name. The reader refuses an entry that
    // has both, so the writer has to put out just one of them.
    InputEvent byIndex = InputEvent::padAxis(1, "", 0.5f);
    byIndex.index = 3;
    std::vector<InputEvent> all(std::begin(events), std::end(events));
    all.push_back(byIndex);
    for (const InputEvent& event : all) {
        const nlohmann::json json = inputEventToJson(event);
        SCOPED_TRACE(json.dump());
        InputEvent back;
        std::string error;
        // Going through dump and parse sends the event through real text, as a file would, so
        // digits lost in printing show up here. A failure is fatal because back would hold nothing
        // worth comparing.
        ASSERT_TRUE(inputEventFromJson(nlohmann::json::parse(json.dump()), back, error)) << error;
        // All fields are compared for every kind, including those the kind does not use, so the
        // reader must leave these as the event factories do.
        EXPECT_EQ(back.type, event.type);
        EXPECT_EQ(back.key, event.key);
        EXPECT_EQ(back.button, event.button);
        EXPECT_EQ(back.pad, event.pad);
        EXPECT_EQ(back.control, event.control);
        EXPECT_EQ(back.index, event.index);
        EXPECT_EQ(back.value, event.value) << "bit for bit";
        EXPECT_EQ(back.finger, event.finger);
        EXPECT_EQ(back.position, event.position);
    }
}

TEST(ScriptedInput, LoadsFromFile) {
    const std::string path = ::testing::TempDir() + "scripted_input_test.json";
    // The stream is a temporary, destroyed at the end of this statement; that flushes and closes
    // the file before load opens it.
    std::ofstream(path) << R"([{"frame": 1, "type": "mouseDown", "button": 1, "position": [3, 4]}])";
    std::string error;
    auto source = ScriptedInputSource::load(path, error);
    ASSERT_TRUE(source) << error;
    std::vector<InputEvent> events;
    // The first poll delivers the events of frame 1. As that is the whole timeline, the source
    // reports finished afterwards.
    source->poll(events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, InputEvent::Type::MouseButtonDown);
    EXPECT_EQ(events[0].button, 1);
    EXPECT_EQ(events[0].position, Vec2(3, 4));
    EXPECT_TRUE(source->finished());

    EXPECT_FALSE(ScriptedInputSource::load(path + ".missing", error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

TEST(ScriptedInput, UnreadablePathsSayWhy) {
    const std::string directory = ::testing::TempDir();
    // These messages are compared in full, not by fragment, and begin with the path just as it was
    // passed in. The directory has its own case because on some systems opening one for reading
    // succeeds and only the first read fails.
    const std::pair<std::string, std::string> cases[] = {
        {directory, directory + ": cannot open: a directory, not a timeline file"},
        {directory + "no_such_timeline.json", directory + "no_such_timeline.json: cannot open: no such file"},
    };
    for (const auto& [path, message] : cases) {
        std::string error;
        EXPECT_FALSE(ScriptedInputSource::load(path, error));
        EXPECT_EQ(error, message);
    }
}

// The edges of every checked range are accepted and arrive as written.
TEST(ScriptedInput, AcceptsTheEdgesOfEachRange) {
    std::string error;
    // Each entry sits on a limit: pad 4 and pad 1, button index 14, finger 31, mouse button 2,
    // axis value -1. Positions need only be finite, so -5 and 1e6 pass. The last frame number is
    // 2^63 - 1, the largest signed 64-bit integer.
    auto source = ScriptedInputSource::fromJson(nlohmann::json::parse(R"([
        {"frame": 1, "type": "keyDown", "key": "KeypadPeriod"},
        {"frame": 1, "type": "keyDown", "key": "F12"},
        {"frame": 1, "type": "padAxis", "pad": 4, "axis": "RightTrigger", "value": -1},
        {"frame": 1, "type": "padDown", "pad": 1, "index": 14},
        {"frame": 1, "type": "touchBegan", "finger": 31, "position": [-5, 1e6]},
        {"frame": 9223372036854775807, "type": "mouseUp", "button": 2, "position": [0, 0]}
    ])"),
                                                error);
    ASSERT_TRUE(source) << error;
    std::vector<InputEvent> events;
    source->poll(events);
    // One poll covers one frame, so the five events of frame 1 arrive and the sixth stays behind
    // for its far-off frame.
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].key, "KeypadPeriod");
    EXPECT_EQ(events[1].key, "F12");
    EXPECT_EQ(events[2].pad, 4);
    EXPECT_EQ(events[2].value, -1.0f);
    EXPECT_EQ(events[3].index, 14);
    EXPECT_EQ(events[4].finger, 31);
    // The mouseUp is still waiting, so the source must not report the end yet.
    EXPECT_FALSE(source->finished());
}

TEST(ScriptedInput, ShippedTimelinesLoad) {
    // Counts the files tried, since a folder without timelines would otherwise pass with nothing
    // checked.
    int loaded = 0;
    for (const auto& entry : std::filesystem::directory_iterator(test::contentDir() + "/input")) {
        const std::string path = entry.path().string();
        // Only the designers' timelines: the input map lives here too.
        if (entry.path().extension() != ".json" || entry.path().filename() == "input_map.json") continue;
        SCOPED_TRACE(path);
        std::string error;
        EXPECT_TRUE(ScriptedInputSource::load(path, error)) << error;
        ++loaded;
    }
    // Only the number is tested; the two file names serve as a hint when it falls short.
    EXPECT_GE(loaded, 2) << "arena.json and training.json";
}

TEST(KeyNames, AcceptsEveryFamilyAndOnlyExactNames) {
    // The false cases sit just outside each family: F0 and F13 around F1 to F12, and Keypad10
    // after Keypad9. Matching is exact, so a change of case ("space") or a trailing blank ("Space
    // ") makes a name unknown.
    const std::pair<const char*, bool> cases[] = {
        {"A", true},
        {"Z", true},
        {"0", true},
        {"9", true},
        {"F1", true},
        {"F12", true},
        {"Keypad0", true},
        {"Keypad9", true},
        {"Space", true},
        {"BackQuote", true},
        {"KeypadPeriod", true},
        {"F13", false},
        {"F0", false},
        {"Keypad10", false},
        {"a", false},
        {"space", false},
        {"Wx", false},
        {"", false},
        {"Space ", false},
    };
    for (auto [name, known] : cases)
        EXPECT_EQ(isKeyName(name), known) << name;
}

} // namespace
