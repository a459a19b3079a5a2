#pragma once

// A light flash that fades out: AnimateLight(true) sets the intensity to `initialFactor`, then
// every frame it drops by `Timer` per second until it reaches `EndFactor`. Weapons flash their
// muzzle light with it on every shot. The light is the one on the same object.

#include "engine/scene/component.h"

namespace kx {

class KxLightAnimator : public engine::Reflect<KxLightAnimator, engine::Component> {
public:
    static constexpr const char* kTypeName = "KxLightAnimator";
    static void describe(engine::TypeBuilder<KxLightAnimator>& t);

    float Factor = 0.0f;        // the intensity written last
    float initialFactor = 2.0f; // intensity at the start of a flash
    float EndFactor = 0.0f;     // the fade stops once Factor is at or below this
    float Timer = 1.0f;         // fade, intensity per second
    bool Animate = false;

    // Starts (true) or stops (false) a flash; either way Factor restarts at initialFactor.
    void AnimateLight(bool animate);

    void update() override;
};

} // namespace kx
