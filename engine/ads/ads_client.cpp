/*
 * Takes each ad through a chain of states: load starts it with a due time, advance turns it into
 * loaded or failed, show opens a loaded one, and a later advance closes it for good. Nothing
 * completes between calls to advance. Ads are not removed, so a handle's id stays valid as a
 * position in ads_, but a pointer from find lasts only until the next ad is created.
 */
#include "engine/ads/ads_client.h"

namespace engine {

AdsClient::AdsClient(std::function<double()> clock) : clock_(std::move(clock)) {}

void AdsClient::record(std::string operation, AdHandle ad, std::string result) {
    calls_.push_back(AdsCall{std::move(operation), ad.id, std::move(result)});
}

AdsClient::Ad* AdsClient::find(AdHandle ad) {
    // Ids start at 1: with three ads, ids 1 to 3 map to indexes 0 to 2 and others give null.
    return ad.valid() && ad.id <= static_cast<int>(ads_.size()) ? &ads_[ad.id - 1] : nullptr;
}

std::vector<std::string> AdsClient::operations() const {
    std::vector<std::string> out;
    for (const AdsCall& call : calls_)
        out.push_back(call.operation);
    return out;
}

void AdsClient::initialise(const std::string& appId) {
    appId_ = appId;
    // An empty id leaves initialised() false, so createInterstitial goes on refusing.
    record("initialise", {}, appId.empty() ? "no app id" : "ok");
}

AdHandle AdsClient::createInterstitial(const std::string& unitId) {
    if (!initialised() || unitId.empty()) {
        record("createInterstitial", {}, initialised() ? "no unit id" : "not initialised");
        return {};
    }
    ads_.push_back(Ad{unitId});
    // Taken after the push, so the first ad gets id 1 and 0 stays free to mean no ad.
    AdHandle handle{static_cast<int>(ads_.size())};
    record("createInterstitial", handle, "ok");
    return handle;
}

AdRequest AdsClient::buildRequest() {
    record("buildRequest", {}, behaviour_.testMode ? "test" : "live");
    return AdRequest{behaviour_.testMode, behaviour_.testDevices};
}

void AdsClient::load(AdHandle handle, const AdRequest& request) {
    Ad* ad = find(handle);
    if (!ad) return record("load", handle, "no such ad");
    // A failed ad is not refused here, so the same handle can be loaded again.
    if (ad->state == State::Showing || ad->state == State::Used)
        return record("load", handle, "already used");
    // A new load of a loading or loaded ad starts over.
    ad->state = State::Loading;
    // Outcome and due time are fixed when the load starts; a later setBehaviour affects only later
    // loads. The failure reason, in contrast, is read when the load fails.
    ad->outcome = behaviour_.outcome;
    ad->dueTime = clock_() + behaviour_.loadSeconds;
    record("load", handle, request.testMode ? "loading test ad" : "loading");
}

bool AdsClient::isLoaded(AdHandle handle) {
    Ad* ad = find(handle);
    bool loaded = ad && ad->state == State::Loaded;
    record("isLoaded", handle, loaded ? "true" : "false");
    return loaded;
}

bool AdsClient::show(AdHandle handle) {
    Ad* ad = find(handle);
    if (!ad || ad->state != State::Loaded) {
        record("show", handle,
               ad && (ad->state == State::Showing || ad->state == State::Used) ? "already shown"
                                                                               : "not loaded");
        return false;
    }
    ad->state = State::Showing;
    // Even with a display time of 0 the ad stays open until the next advance.
    ad->dueTime = clock_() + behaviour_.displaySeconds;
    ++shown_;
    record("show", handle, "shown");
    // The state is already Showing, so a callback that shows the same ad again is refused as
    // "already shown".
    if (ad->listener.onOpened) {
        auto opened = ad->listener.onOpened; // the callback may add ads and move this one
        opened();
    }
    return true;
}

void AdsClient::setListener(AdHandle handle, AdListener listener) {
    if (Ad* ad = find(handle)) ad->listener = std::move(listener);
}

// Callbacks run after the state changes of this pass, so one that starts a new load or creates
// an ad does not disturb the loop.
void AdsClient::advance() {
    // One reading of the clock serves the whole pass, so all ads are judged at the same time.
    const double now = clock_();
    std::vector<std::function<void()>> callbacks;
    for (size_t i = 0; i < ads_.size(); ++i) {
        Ad& ad = ads_[i];
        AdHandle handle{static_cast<int>(i + 1)};
        // An ad takes at most one step per pass, and one whose outcome is Never stays in Loading
        // until it is loaded again.
        if (ad.state == State::Loading && ad.outcome != AdLoadOutcome::Never && now >= ad.dueTime) {
            if (ad.outcome == AdLoadOutcome::Success) {
                ad.state = State::Loaded;
                record("loaded", handle, "ok");
                if (ad.listener.onLoaded) callbacks.push_back(ad.listener.onLoaded);
            } else {
                ad.state = State::Failed;
                record("failed", handle, behaviour_.failureReason);
                if (ad.listener.onFailed) {
                    // Copies the function and the reason, because an earlier callback in the same
                    // pass may replace the listener or the behaviour.
                    callbacks.push_back([f = ad.listener.onFailed, r = behaviour_.failureReason] { f(r); });
                }
            }
        } else if (ad.state == State::Showing && now >= ad.dueTime) {
            ad.state = State::Used;
            record("closed", handle, "ok");
            if (ad.listener.onClosed) callbacks.push_back(ad.listener.onClosed);
        }
    }
    // Runs in handle order. A load started here, even one due at once, completes in a later
    // advance because the state pass is over.
    for (auto& callback : callbacks)
        callback();
}

} // namespace engine
