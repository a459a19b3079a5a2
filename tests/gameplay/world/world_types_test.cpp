/*
 * Checks that component types added by kx::registerWorldTypes survive the trip from content JSON
 * to a live object and back. Each table row becomes a one-component template that is loaded,
 * instantiated and, if the row names a field, read back through fieldsToJson. A second test feeds
 * in a malformed curve and expects the load to fail with log messages that locate the bad value.
 * Both register the types before loading, because templates refer to components by type name.
 */
#include "engine/content/content_store.h"
#include "engine/scene/world.h"
#include "gameplay/world/world_types.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

namespace {

// Every behaviour loads by its name from a content file, with its fields under their own keys;
// the value read back out of the instantiated copy is the one the file gave.
TEST(WorldTypes, LoadFromContentUnderTheirNamesAndFieldKeys) {
    struct Case {
        const char* type;
        // Null when the row only checks that the type can be created; its value is then never
        // used.
        const char* key;
        nlohmann::json value;
    };
    // nlohmann turns a brace list into an object only if every element is a pair led by a string,
    // so the outer braces give an object while "keys" becomes an array of four-number arrays.
    const nlohmann::json curve = {
        {"keys", {{0, 0, 0, 2}, {0.5, 1, 2, 0}}}, {"preWrap", "clamp"}, {"postWrap", "loop"}};
    const Case cases[] = {
        {"KxLightAnimator", "initialFactor", 3.5},
        {"KxLightAnimator", "EndFactor", 0.25},
        {"KxLightCurveAnimator", "LightFactor", curve},
        {"KxLightCurveAnimator", "affectRange", true},
        {"KxLightCurveAnimator", "FactorSpeed", 4.0},
        {"KxHUDAnimateImageColor", "colorCurve", curve},
        {"KxHUDAnimateImageColor", "targetColor", {1.0, 0.5, 0.0, 0.25}},
        {"KxHUDAnimateTextColor", "Speed", 3.0},
        {"KxHUDLerpBar", "ActualScale", {0.5, 1.0, 1.0}},
        {"KxLookToCamera", nullptr, nullptr},
        {"KxShadowText", nullptr, nullptr},
        {"KxAutoRotate", "Direction", {0.0, 0.0, 90.0}},
        {"KxCopyPosition", "moveToFloor", false},
        {"KxCopyPosition", "floorOffset", 0.1},
        {"KxDebugTime", "TimeSpeed", 0.5},
        {"KxDemoControl", nullptr, nullptr},
        {"KxDestroyTimer", "UseObjectPooling", true},
        {"KxDestroyTimer", "DestroyTime", 10.0},
        {"KxDestroyTimer", "FadeCurve", curve},
    };
    test::TestWorld w;
    kx::registerWorldTypes();
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << "." << (c.key ? c.key : "(no fields)"));
        nlohmann::json component = {{"type", c.type}};
        if (c.key) component[c.key] = c.value;
        const std::string path = "templates/world_type_" + std::to_string(index++) + ".json";
        engine::TemplateRef loaded = w->content().loadTemplateFromJson(
            path, {{"version", 1}, {"root", {{"name", "Holder"}, {"components", {component}}}}});
        ASSERT_TRUE(loaded);
        engine::SceneObject* copy = w->instantiate(loaded);
        const engine::TypeInfo* type = engine::TypeRegistry::instance().find(c.type);
        ASSERT_NE(type, nullptr);
        engine::Component* found = copy->getComponent(*type);
        ASSERT_NE(found, nullptr);
        if (!c.key) continue;
        const nlohmann::json readBack = type->fieldsToJson(*found).at(c.key);
        // Numbers get a tolerance because a value such as 0.1, once held in a float, reads back as
        // about 0.1000000015.
        if (c.value.is_number()) {
            EXPECT_NEAR(readBack.get<double>(), c.value.get<double>(), 1e-6);
        } else if (c.value.is_array()) {
            // Sizes must agree before the loop indexes both arrays; a failed ASSERT ends the whole
            // test, leaving later rows untried.
            ASSERT_EQ(readBack.size(), c.value.size());
            for (size_t i = 0; i < c.value.size(); ++i)
                EXPECT_NEAR(readBack[i].get<double>(), c.value[i].get<double>(), 1e-6);
        } else {
            // Booleans and curves must match exactly, so a curve row has to list every key that is
            // written back. Integer and floating JSON numbers compare by value: 0 equals 0.0.
            EXPECT_EQ(readBack, c.value);
        }
    }
}

TEST(WorldTypes, ABadCurveIsReportedWithItsKey) {
    test::TestWorld w;
    kx::registerWorldTypes();
    engine::TemplateRef loaded = w->content().loadTemplateFromJson(
        "templates/bad_curve.json",
        {{"version", 1},
         {"root",
          {{"name", "Holder"},
           {"components", {{{"type", "KxDestroyTimer"}, {"FadeCurve", {{"keys", {{0, "high"}}}}}}}}}}});
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(w.log().contains("FadeCurve"));
    // The path counts from zero: keys[0] is the pair {0, "high"} and [1] is its text element.
    EXPECT_TRUE(w.log().contains("keys[0][1]: expected a number"));
}

} // namespace
