#include "engine/ads/ads_system.h"
#include "engine/content/content_store.h"
#include "engine/scene/world.h"
#include "gameplay/ads/admob_ads_calling.h"
#include "gameplay/ads/call_ad.h"
#include "gameplay/gameplay_types.h"
#include "support/test_world.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace engine;
using kx::AdmobAdsCalling;
using kx::CallAd;

// The shipped advertising settings: a simulated ad loads in 2 s of game time.
class AdsTest : public ::testing::Test {
protected:
    AdsTest() {
        registerGameplayTypes();
        world->content().loadProjectSettings();
    }
    AdmobAdsCalling& makeAdmob() {
        SceneObject& object = world.object(AdmobAdsCalling::kObjectName);
        return *object.addComponent<AdmobAdsCalling>();
    }
    // A scene opening with an ad component.
    void openSceneWithAd() {
        world.object("Scene").addComponent<CallAd>();
        world.step();
    }
    AdsClient& client() { return world->system<AdsSystem>().client(); }
    int shown() { return client().shownCount(); }

    test::TestWorld world;
};

// The advertising object initialises the client and keeps an ad loading; a scene opened after
// the load shows it, a scene opened right after that finds the fresh ad still loading and shows
// nothing. The client sees the operations in the documented order.
TEST_F(AdsTest, TwoScenesInQuickSuccessionShowOneAd) {
    makeAdmob();
    world.step();
    world.run(2.5f);
    openSceneWithAd();
    EXPECT_EQ(shown(), 1);
    openSceneWithAd();
    EXPECT_EQ(shown(), 1) << "the second scene finds the new ad not yet loaded";

    const std::vector<std::string> expected = {"initialise",
                                               "createInterstitial",
                                               "buildRequest",
                                               "load",
                                               "loaded", // the first ad
                                               "isLoaded",
                                               "show",
                                               "createInterstitial",
                                               "buildRequest",
                                               "load",
                                               "closed", // shown, renewed
                                               "isLoaded",
                                               "createInterstitial",
                                               "buildRequest",
                                               "load"}; // not loaded, renewed
    EXPECT_EQ(client().operations(), expected);
    EXPECT_EQ(client().calls().front().result, "ok");
    EXPECT_EQ(client().appId(), "simulated-app");
    world.run(3.0f);
    openSceneWithAd();
    EXPECT_EQ(shown(), 2) << "given time, the next ad is ready again";
}

// The object survives scene loads; the copy a reopened scene brings removes itself, and the ad
// component finds the original.
TEST_F(AdsTest, OneAdvertisingObjectSurvivesSceneLoads) {
    AdmobAdsCalling& first = makeAdmob();
    world.step();
    EXPECT_TRUE(world->keptAcrossSceneLoads(first.object()));
    makeAdmob();
    world.step();
    EXPECT_EQ(world->findComponents<AdmobAdsCalling>().size(), 1u);
    const std::vector<std::string> operations = client().operations();
    EXPECT_EQ(std::count(operations.begin(), operations.end(), std::string("initialise")), 1);
    world.run(2.5f);
    openSceneWithAd();
    EXPECT_EQ(shown(), 1);
}

// Without the advertising object a scene's ad component does nothing; without the settings the
// object requests nothing, with one warning.
TEST(AdsWithoutSetupTest, MissingObjectOrSettingsRequestNothing) {
    registerGameplayTypes();
    test::TestWorld bare(1, false);
    bare.object("Scene").addComponent<CallAd>();
    bare.step();
    bare.object(AdmobAdsCalling::kObjectName).addComponent<AdmobAdsCalling>();
    bare.step();
    bare.object("Scene").addComponent<CallAd>();
    bare.step();
    EXPECT_TRUE(bare->system<AdsSystem>().client().calls().empty());
    EXPECT_EQ(bare.log().warningCount(), 1);
}

} // namespace
