#pragma once

// The advertising account's identifiers and the simulated client's behaviour, from content
// (settings/ads.json). The identifiers belong to the publisher's account and live only here.

#include "engine/ads/ad_types.h"
#include "engine/content/asset.h"

#include <string>
#include <vector>

namespace engine {

class AdsSettings : public Reflect<AdsSettings, Asset> {
public:
    static constexpr const char* kTypeName = "AdsSettings";
    static void describe(TypeBuilder<AdsSettings>& t);

    std::string appId;
    std::string interstitialUnitId;
    bool testMode = true;
    std::vector<std::string> testDevices;
    float loadSeconds = 1.0f; // game seconds from load to its outcome
    AdLoadOutcome outcome = AdLoadOutcome::Success;
    std::string failureReason = "no fill";
    float displaySeconds = 0.0f; // game seconds a shown ad stays open
};

} // namespace engine
