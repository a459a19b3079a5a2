/*
 * Keeps one advertising object alive across scenes and one interstitial requested ahead of need.
 * onCreate settles which object survives, onStart initialises the client and makes the first
 * request, and each ShowInterstial call ends by requesting the next ad. Every path to the client
 * first checks that the settings exist, because they supply the identifiers.
 */
#include "gameplay/ads/admob_ads_calling.h"

#include "engine/ads/ads_settings.h"
#include "engine/ads/ads_system.h"
#include "engine/scene/world.h"
#include "engine/ui/text.h"

namespace kx {

using namespace engine;

void AdmobAdsCalling::describe(TypeBuilder<AdmobAdsCalling>& t) {
    t.field("ShowLog", &AdmobAdsCalling::ShowLog);
}

AdsClient& AdmobAdsCalling::client() const {
    return world().system<AdsSystem>().client();
}

void AdmobAdsCalling::onCreate() {
    for (AdmobAdsCalling* other : world().findComponents<AdmobAdsCalling>(true)) {
        // Only an object already kept across loads counts as the earlier one, so the first to get
        // here finds none and keeps itself.
        if (other != this && world().keptAcrossSceneLoads(other->object())) {
            world().destroy(object());
            return;
        }
    }
    world().keepAcrossSceneLoads(object());
}

void AdmobAdsCalling::onStart() {
    // A duplicate that onCreate has marked for destruction can still get here and must not
    // initialise the client again.
    if (object().pendingDestroy() || !identifiersKnown()) return;
    client().initialise(world().system<AdsSystem>().settings()->appId);
    RequestInterstitial();
}

bool AdmobAdsCalling::identifiersKnown() {
    if (world().system<AdsSystem>().settings()) return true;
    // The flag limits the warning to one per object, though each request and show asks again.
    if (!warnedNoSettings) {
        log().warning(std::string("AdmobAdsCalling: no advertising settings (") + AdsSystem::kSettingsPath +
                      "); no ads are requested");
    }
    warnedNoSettings = true;
    return false;
}

void AdmobAdsCalling::RequestInterstitial() {
    if (!identifiersKnown()) return;
    AdsClient& ads = client();
    interstitial = ads.createInterstitial(world().system<AdsSystem>().settings()->interstitialUnitId);
    ads.load(interstitial, ads.buildRequest());
    log().info("Ad: interstitial " + std::to_string(interstitial.id) + " requested");
}

void AdmobAdsCalling::ShowInterstial() {
    if (!identifiersKnown()) return;
    const AdHandle ad = interstitial;
    if (client().isLoaded(ad) && client().show(ad)) {
        log().info("Ad: interstitial " + std::to_string(ad.id) + " shown");
    } else {
        log().info("Ad: interstitial " + std::to_string(ad.id) + " not loaded yet, not shown");
    }
    RequestInterstitial();
}

} // namespace kx
