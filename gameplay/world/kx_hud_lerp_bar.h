#pragma once

// A bar that trails behind another: every frame its scale eases toward the scale of
// `ReferenceGO` by frame time x Speed (a damage bar that shrinks after the health bar).

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace kx {

class KxHUDLerpBar : public engine::Reflect<KxHUDLerpBar, engine::Component> {
public:
    static constexpr const char* kTypeName = "KxHUDLerpBar";
    static void describe(engine::TypeBuilder<KxHUDLerpBar>& t);

    engine::ObjectRef ReferenceGO; // the bar to trail; without it the bar stays as it is
    float Speed = 1.0f;            // per frame the bar closes dt x Speed of the gap (at most all of it)
    engine::Vec3 ActualScale{1.0f, 1.0f, 1.0f};

    void onStart() override;
    void update() override;
};

} // namespace kx
