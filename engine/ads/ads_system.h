#pragma once

// The world's advertising client. It reads its behaviour and identifiers from the settings
// asset at kSettingsPath when the content folder has it, and advances pending loads and open
// ads at the end of every frame on the game clock.

#include "engine/ads/ads_client.h"
#include "engine/scene/world_system.h"

namespace engine {

class AdsSettings;

class AdsSystem : public WorldSystem {
public:
    static constexpr const char* kSettingsPath = "settings/ads.json";

    explicit AdsSystem(World& world);

    AdsClient& client() { return client_; }
    // Null when the content has no ads settings; gameplay then has no identifiers to use.
    const AdsSettings* settings() const { return settings_; }
    // Takes identifiers and behaviour from `settings` (non-owning; assets live for the run).
    void useSettings(const AdsSettings* settings);

    void endFrame() override;

private:
    AdsClient client_;
    const AdsSettings* settings_ = nullptr; // non-owning: the content store owns assets
};

} // namespace engine
