#pragma once

// Put on a scene that shows an interstitial ad when it opens: before its first frame it asks
// the advertising object ("Admob") to show its ad. Without that object nothing happens.

#include "engine/scene/component.h"

namespace kx {

class CallAd : public engine::Reflect<CallAd, engine::Component> {
public:
    static constexpr const char* kTypeName = "CallAd";
    static void describe(engine::TypeBuilder<CallAd>&) {}

    void onStart() override;
};

} // namespace kx
