/*
 * Copies one settings asset into the ad client and steps that client once per frame. Without a
 * content root or a settings file, the client keeps its own behaviour and settings_ stays null.
 */
#include "engine/ads/ads_system.h"

#include "engine/ads/ads_settings.h"
#include "engine/content/content_store.h"
#include "engine/scene/world.h"

namespace engine {

AdsSystem::AdsSystem(World& world) : WorldSystem(world), client_([&world] { return world.time().time; }) {
    ContentStore& content = world.content();
    if (!content.root().empty() && content.exists(kSettingsPath))
        useSettings(content.asset<AdsSettings>(kSettingsPath));
}

// Null clears settings_ but leaves the client with the behaviour it was last given.
void AdsSystem::useSettings(const AdsSettings* settings) {
    settings_ = settings;
    if (!settings_) return;
    AdsClient::Behaviour behaviour;
    behaviour.loadSeconds = settings_->loadSeconds;
    behaviour.outcome = settings_->outcome;
    behaviour.failureReason = settings_->failureReason;
    behaviour.displaySeconds = settings_->displaySeconds;
    behaviour.testMode = settings_->testMode;
    behaviour.testDevices = settings_->testDevices;
    client_.setBehaviour(std::move(behaviour));
}

void AdsSystem::endFrame() {
    client_.advance();
}

} // namespace engine
