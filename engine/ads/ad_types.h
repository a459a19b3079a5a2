#pragma once

// Small value types of the simulated advertising client.

#include <functional>
#include <string>
#include <vector>

namespace engine {

// How a simulated load ends: the ad arrives, the load fails, or nothing ever comes back.
enum class AdLoadOutcome { Success, Failure, Never };

// One interstitial ad of an AdsClient. Id 0 is no ad.
struct AdHandle {
    int id = 0;
    bool valid() const { return id > 0; }
    friend bool operator==(const AdHandle&, const AdHandle&) = default;
};

// What a load asks for. Test requests are served test ads and never count as real views.
struct AdRequest {
    bool testMode = false;
    std::vector<std::string> testDevices;
};

// Callbacks of one ad; unset ones are skipped. They run from AdsClient::show (opened) and
// AdsClient::advance (loaded, failed, closed), and may call back into the client.
struct AdListener {
    std::function<void()> onLoaded;
    std::function<void(const std::string& reason)> onFailed;
    std::function<void()> onOpened;
    std::function<void()> onClosed;
};

// One entry of the client's call log: the operation, the ad it concerned (0 for none) and its
// result ("ok", "loaded", "not loaded", "shown", ...).
struct AdsCall {
    std::string operation;
    int ad = 0;
    std::string result;
    friend bool operator==(const AdsCall&, const AdsCall&) = default;
};

} // namespace engine
