#include "gameplay/ads/call_ad.h"

#include "engine/scene/world.h"
#include "gameplay/ads/admob_ads_calling.h"

namespace kx {

using namespace engine;

// A duplicate advertising object of a scene opened again is on its way out and is skipped.
void CallAd::onStart() {
    for (AdmobAdsCalling* ads : world().findComponents<AdmobAdsCalling>()) {
        if (ads->object().name() == AdmobAdsCalling::kObjectName) {
            ads->ShowInterstial();
            return;
        }
    }
}

} // namespace kx
