#pragma once

// A simulated advertising client: no network, deterministic, driven by the game clock.
//
// Operations, in the order a game uses them: initialise(appId), createInterstitial(unitId),
// buildRequest(), load(ad, request), isLoaded(ad), show(ad). A load completes `loadSeconds`
// after it was started, with the configured outcome, when advance() sees the clock pass that
// time. Only a loaded ad shows, and each ad shows once: showing it before its load completes,
// after a failure, or a second time shows nothing. A shown ad opens at once and closes
// `displaySeconds` later. Every call is recorded, with its result, in calls().

#include "engine/ads/ad_types.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class AdsClient {
public:
    struct Behaviour {
        float loadSeconds = 1.0f;
        AdLoadOutcome outcome = AdLoadOutcome::Success;
        std::string failureReason = "no fill";
        float displaySeconds = 0.0f;
        bool testMode = true;                 // requests are built as test requests
        std::vector<std::string> testDevices; // device ids marked as test devices in requests
    };

    // `clock` returns the current game time in seconds.
    explicit AdsClient(std::function<double()> clock);

    void setBehaviour(Behaviour behaviour) { behaviour_ = std::move(behaviour); }
    const Behaviour& behaviour() const { return behaviour_; }

    void initialise(const std::string& appId);
    bool initialised() const { return !appId_.empty(); }
    const std::string& appId() const { return appId_; }

    // An invalid handle before initialise.
    AdHandle createInterstitial(const std::string& unitId);
    AdRequest buildRequest();
    void load(AdHandle ad, const AdRequest& request);
    bool isLoaded(AdHandle ad);
    // Whether the ad was shown.
    bool show(AdHandle ad);
    void setListener(AdHandle ad, AdListener listener);

    // Completes due loads and closes shown ads whose time is up.
    void advance();

    const std::vector<AdsCall>& calls() const { return calls_; }
    // The operations of calls() in order, e.g. {"initialise", "createInterstitial", ...}.
    std::vector<std::string> operations() const;
    // Ads shown so far, for checks that count views.
    int shownCount() const { return shown_; }

private:
    enum class State { Created, Loading, Loaded, Failed, Showing, Used };
    struct Ad {
        std::string unitId;
        State state = State::Created;
        AdLoadOutcome outcome = AdLoadOutcome::Success;
        double dueTime = 0.0; // load completion or close, by state
        AdListener listener;
    };

    Ad* find(AdHandle ad);
    void record(std::string operation, AdHandle ad, std::string result);

    std::function<double()> clock_;
    Behaviour behaviour_;
    std::string appId_;
    std::vector<Ad> ads_; // handle id - 1
    std::vector<AdsCall> calls_;
    int shown_ = 0;
};

} // namespace engine
