#pragma once

// The advertising object: one persistent scene object named "Admob" that initialises the
// advertising client with the application identifier and keeps one interstitial ad loading or
// loaded. Scenes that show an ad when they open ask it through CallAd.
//
// The identifiers come from the advertising settings (settings/ads.json). Each request and show
// is written to the log ("Ad: ..."), so a run's trace shows them.

#include "engine/ads/ad_types.h"
#include "engine/scene/component.h"

namespace engine {
class AdsClient;
class Text;
} // namespace engine

namespace kx {

class AdmobAdsCalling : public engine::Reflect<AdmobAdsCalling, engine::Component> {
public:
    static constexpr const char* kTypeName = "AdmobAdsCalling";
    static void describe(engine::TypeBuilder<AdmobAdsCalling>& t);

    static constexpr const char* kObjectName = "Admob";

    engine::AdHandle interstitial;     // the ad loading or loaded
    engine::Ref<engine::Text> ShowLog; // kept as content data; nothing writes it

    // A new interstitial for the ad unit, loading with a default request; it replaces the one
    // before.
    void RequestInterstitial();
    // Shows the interstitial when it has loaded; in every case a fresh one starts loading.
    void ShowInterstial();

    // The first advertising object is kept across scene loads; a later one (its scene opened
    // again) removes its own object, so the game keeps one client state and one pending ad.
    void onCreate() override;
    void onStart() override;

private:
    engine::AdsClient& client() const;
    bool identifiersKnown();
    bool warnedNoSettings = false;
};

} // namespace kx
