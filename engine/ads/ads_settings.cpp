/*
 * Binds the keys of an ads settings asset to the members of AdsSettings, so content can supply the
 * identifiers and script how a simulated load and display turn out.
 */
#include "engine/ads/ads_settings.h"

#include "engine/scene/field_traits.h"

namespace engine {

void AdsSettings::describe(TypeBuilder<AdsSettings>& t) {
    t.field("appId", &AdsSettings::appId);
    t.field("interstitialUnitId", &AdsSettings::interstitialUnitId);
    t.field("testMode", &AdsSettings::testMode);
    t.field("testDevices", &AdsSettings::testDevices);
    // Zero lies within the bound, so an immediate outcome can be configured.
    t.field("loadSeconds", &AdsSettings::loadSeconds, atLeast(0));
    t.enumField("outcome", &AdsSettings::outcome, {"Success", "Failure", "Never"});
    t.field("failureReason", &AdsSettings::failureReason);
    t.field("displaySeconds", &AdsSettings::displaySeconds, atLeast(0));
}

} // namespace engine
