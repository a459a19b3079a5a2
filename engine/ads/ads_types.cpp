#include "engine/ads/ads_types.h"

#include "engine/scene/reflection.h"

namespace engine {

void registerAdsTypes() {
}

} // namespace engine
