/*
 * Checks that an input map with one bad value is refused as a whole with a single precise error,
 * and that values at the ends of the accepted ranges load. Each test writes input/map.json into a
 * content folder, makes a world from that folder, asks the world's content store for the asset and
 * then reads the world's log. The file has to be in place before the asset is requested.
 */
#include "engine/content/content_store.h"
#include "engine/input/input_map.h"
#include "support/content_folder.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// The name becomes the suffix of the generated test, so it must be unique and hold only letters,
// digits or underscores, as GoogleTest requires.
struct BindingCase {
    const char* name;
    const char* binding;         // the second entry of the "bindings" list of input/map.json
    const char* expectedMessage; // file: path: reason
};

// The first binding is valid each time, so the index shows which entry is refused.
constexpr const char* kValidBinding =
    R"({"name":"Fire","positiveKeys":["Space"],"positiveMouseButtons":[0]})";

class InputMapRefusal : public ::testing::TestWithParam<BindingCase> {};

TEST_P(InputMapRefusal, NamesFileBindingIndexFieldAndReason) {
    const BindingCase& c = GetParam();
    test::ContentFolder folder;
    // The std::string wrap makes the + signs concatenate, since two C strings cannot be added. The
    // case's text must be one complete JSON object, because it lands at index 1 of the list.
    folder.write("input/map.json", std::string(R"({"version":1,"type":"InputMap","bindings":[)") +
                                       kValidBinding + "," + c.binding + "]}");
    auto world = folder.makeWorld();

    EXPECT_EQ(world->content().asset<InputMap>("input/map.json"), nullptr);
    // A count of exactly one also rules out a follow-up error for the same refusal.
    EXPECT_EQ(world->log().errorCount(), 1);
    EXPECT_EQ(world->log().count(LogLevel::Error, c.expectedMessage), 1) << c.expectedMessage;
}

// Each entry carries a single fault, because a second one could add an error and break the count
// of one. In UnknownKey, "Space" at index 0 passes and "Wx" at index 1 fails, which gives
// bindings[1].positiveKeys[1]. NegativeDeadZone names no axis, so the range is checked even then.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputMapRefusal,
    ::testing::Values(
        BindingCase{"UnknownKey", R"({"name":"Jump","positiveKeys":["Space","Wx"]})",
                    "input/map.json: bindings[1].positiveKeys[1]: unknown key \"Wx\""},
        BindingCase{"KeyNameInTheWrongCase", R"({"name":"Jump","negativeKeys":["space"]})",
                    "input/map.json: bindings[1].negativeKeys[0]: unknown key \"space\""},
        BindingCase{"PadOutOfRange", R"({"name":"Jump","pad":99})",
                    "input/map.json: bindings[1].pad: pad 99 is not 0 (any) or 1..4"},
        BindingCase{"NegativePad", R"({"name":"Jump","pad":-1})",
                    "input/map.json: bindings[1].pad: pad -1 is not 0 (any) or 1..4"},
        BindingCase{"UnknownPadAxis", R"({"name":"Look","padAxis":"Nope"})",
                    "input/map.json: bindings[1].padAxis: unknown pad axis \"Nope\""},
        BindingCase{"UnknownPadButton", R"({"name":"Jump","positivePadButtons":["A","Triangle"]})",
                    "input/map.json: bindings[1].positivePadButtons[1]: unknown pad button \"Triangle\""},
        BindingCase{"AxisNameAsButton", R"({"name":"Jump","negativePadButtons":["LeftX"]})",
                    "input/map.json: bindings[1].negativePadButtons[0]: unknown pad button \"LeftX\""},
        BindingCase{"MouseButtonOutOfRange", R"({"name":"Aim","positiveMouseButtons":[3]})",
                    "input/map.json: bindings[1].positiveMouseButtons[0]: mouse button 3 is not 0 (left), 1 "
                    "(right) or 2 (middle)"},
        BindingCase{"DeadZoneAboveOne", R"({"name":"Look","padAxis":"LeftX","deadZone":1.5})",
                    "input/map.json: bindings[1].deadZone: must be a number in [0, 1]"},
        BindingCase{"NegativeDeadZone", R"({"name":"Look","deadZone":-0.1})",
                    "input/map.json: bindings[1].deadZone: must be a number in [0, 1]"}),
    [](const ::testing::TestParamInfo<BindingCase>& info) { return std::string(info.param.name); });

// Pads 0 and 4, mouse buttons 0 and 2, and dead zones 0 and 1 are the ends of their ranges, so a
// check that wrongly excludes a bound fails here.
TEST(InputMapLimits, TheEdgesOfEachRangeLoad) {
    test::ContentFolder folder;
    folder.write("input/map.json", R"({"version":1,"type":"InputMap","bindings":[
        {"name":"A","positiveKeys":["Z","F12","Keypad9","KeypadPeriod"],"positiveMouseButtons":[0,2],
         "pad":0,"deadZone":0},
        {"name":"B","pad":4,"padAxis":"RightTrigger","deadZone":1,"positivePadButtons":["DPadRight"],
         "mouseAxis":"ScrollWheel"}]})");
    auto world = folder.makeWorld();
    const InputMap* map = world->content().asset<InputMap>("input/map.json");
    // Must stop the test on a refusal, since map is dereferenced below.
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(world->log().errorCount(), 0);
    EXPECT_TRUE(map->has("B"));
}

} // namespace
