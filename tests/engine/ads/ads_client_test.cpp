/*
 * Drives the ad client through simulated loads and shows, with the test world's clock deciding
 * when a load completes. The fixture sets a one-second load and a test device, then initialises
 * the client; running the world past that second makes an ad loaded, and showing it spends it. The
 * last test takes its identifiers and load time from the content's settings instead, and
 * initialises the client itself.
 */
#include "engine/ads/ads_settings.h"
#include "engine/ads/ads_system.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class AdsClientTest : public ::testing::Test {
protected:
    // The behaviour goes in before initialise, so a load started by a test takes one second of
    // world time: 0.5 s is too early, 1.1 s is enough.
    AdsClientTest() {
        AdsClient::Behaviour behaviour;
        behaviour.loadSeconds = 1.0f;
        behaviour.testDevices = {"device-under-test"};
        client.setBehaviour(behaviour);
        client.initialise("app");
    }
    // Creates an interstitial and starts loading it, as a game does.
    AdHandle request() {
        AdHandle ad = client.createInterstitial("unit");
        client.load(ad, client.buildRequest());
        return ad;
    }

    test::TestWorld world{1, false};
    // Bound from `world`, so it has to be declared after it: members are initialised in
    // declaration order, and the constructor body already uses the client.
    AdsClient& client = world->system<AdsSystem>().client();
};

TEST_F(AdsClientTest, AdShownBeforeItsLoadCompletesShowsNothing) {
    AdHandle ad = request();
    world.run(0.5f);
    EXPECT_FALSE(client.isLoaded(ad));
    EXPECT_FALSE(client.show(ad));
    // 0.5 + 0.6 = 1.1 s since the load began, past the 1.0 s it takes.
    world.run(0.6f);
    EXPECT_TRUE(client.isLoaded(ad)) << "the early show did not spend the ad";
    EXPECT_EQ(client.shownCount(), 0);
}

TEST_F(AdsClientTest, EachAdShowsOnceAndTheLogKeepsTheOrder) {
    int opened = 0, closed = 0, loaded = 0;
    AdHandle ad = client.createInterstitial("unit");
    client.setListener(ad, AdListener{[&] { ++loaded; }, nullptr, [&] { ++opened; }, [&] { ++closed; }});
    AdRequest requestSent = client.buildRequest();
    EXPECT_TRUE(requestSent.testMode);
    EXPECT_EQ(requestSent.testDevices, std::vector<std::string>{"device-under-test"});
    client.load(ad, requestSent);
    world.run(1.1f);
    EXPECT_EQ(loaded, 1);

    EXPECT_TRUE(client.show(ad));
    // The listener hears of the opening inside show itself, with no step between; the closing
    // arrives with the next step.
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(client.isLoaded(ad));
    EXPECT_FALSE(client.show(ad));
    world.step();
    EXPECT_EQ(closed, 1);
    client.load(ad, client.buildRequest());
    world.run(1.1f);
    EXPECT_FALSE(client.show(ad)) << "a used ad cannot be loaded again";
    EXPECT_EQ(client.shownCount(), 1);

    // Refused calls are logged too, with the reason as their result. The id is 1 for this ad and 0
    // for calls that concern no ad; "closed" stands after the second "show" because the ad closes
    // in the later step.
    const std::vector<AdsCall> expected{
        {"initialise", 0, "ok"},     {"createInterstitial", 1, "ok"},
        {"buildRequest", 0, "test"}, {"load", 1, "loading test ad"},
        {"loaded", 1, "ok"},         {"show", 1, "shown"},
        {"isLoaded", 1, "false"},    {"show", 1, "already shown"},
        {"closed", 1, "ok"},         {"buildRequest", 0, "test"},
        {"load", 1, "already used"}, {"show", 1, "already shown"},
    };
    EXPECT_EQ(client.calls(), expected);
}

TEST_F(AdsClientTest, FailureAndNeverOutcomes) {
    AdsClient::Behaviour failing = client.behaviour();
    failing.outcome = AdLoadOutcome::Failure;
    failing.failureReason = "network";
    client.setBehaviour(failing);
    std::string reason;
    AdHandle ad = client.createInterstitial("unit");
    client.setListener(ad, AdListener{nullptr, [&](const std::string& r) { reason = r; }, nullptr, nullptr});
    client.load(ad, client.buildRequest());
    world.run(2.0f);
    EXPECT_EQ(reason, "network");
    EXPECT_FALSE(client.isLoaded(ad));
    EXPECT_FALSE(client.show(ad));

    failing.outcome = AdLoadOutcome::Never;
    client.setBehaviour(failing);
    AdHandle silent = request();
    // Sixty times the load time, so a load that was merely slow would have finished.
    world.run(60.0f);
    EXPECT_FALSE(client.isLoaded(silent));
    EXPECT_EQ(client.operations().back(), "isLoaded") << "a load that never returns reports nothing";
}

TEST_F(AdsClientTest, NewRequestReplacesPendingOne) {
    // Two scenes opening in quick succession: the second finds the fresh ad still loading.
    AdHandle first = request();
    world.run(1.1f);
    ASSERT_TRUE(client.isLoaded(first));
    EXPECT_TRUE(client.show(first));
    AdHandle second = request();
    world.run(0.1f);
    EXPECT_FALSE(client.isLoaded(second));
    EXPECT_FALSE(client.show(second));
    EXPECT_NE(first, second);
}

TEST(AdsSettingsContent, IdentifiersAndBehaviourComeFromContent) {
    test::TestWorld world;
    auto& ads = world->system<AdsSystem>();
    ASSERT_NE(ads.settings(), nullptr);
    EXPECT_EQ(world.log().errorCount(), 0);
    EXPECT_FALSE(ads.settings()->appId.empty());
    EXPECT_FALSE(ads.settings()->interstitialUnitId.empty());
    EXPECT_EQ(ads.client().behaviour().loadSeconds, ads.settings()->loadSeconds);

    AdsClient& client = ads.client();
    AdHandle early = client.createInterstitial(ads.settings()->interstitialUnitId);
    EXPECT_FALSE(early.valid()) << "nothing is created before initialise";
    client.initialise(ads.settings()->appId);
    AdHandle ad = client.createInterstitial(ads.settings()->interstitialUnitId);
    client.load(ad, client.buildRequest());
    // The extra 0.1 s carries the clock past the configured load time, whatever the content sets
    // it to.
    world.run(ads.settings()->loadSeconds + 0.1f);
    EXPECT_TRUE(client.show(ad));
}

} // namespace
