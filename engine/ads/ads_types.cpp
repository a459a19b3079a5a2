/*
 * Makes the ads settings type known to the reflection registry.
 */
#include "engine/ads/ads_types.h"

#include "engine/ads/ads_settings.h"
#include "engine/scene/reflection.h"

namespace engine {

void registerAdsTypes() {
    registerType<AdsSettings>();
}

} // namespace engine
