#pragma once

// The top-down follow camera of a single player: a rig object with an offset node below it and
// the engine camera on or under that node. For now it holds the distance the player's
// environment zones set (TargetHeight) and records the shake requests of weapons, projectiles
// and props; the follow and distance easing, the shake motion itself and the blood-layer toggle
// arrive with the camera work.

#include "engine/scene/component.h"
#include "gameplay/weapons/kx_camera_shaker.h"

namespace kx {

class KxTopDownCamera : public engine::Reflect<KxTopDownCamera, engine::Component>, public KxCameraShaker {
public:
    static constexpr const char* kTypeName = "KxTopDownCamera";
    static void describe(engine::TypeBuilder<KxTopDownCamera>& t);

    float TargetHeight = 0.0f; // base distance of the offset node, metres

    // The shot shake: amplitude, duration and time left (seconds).
    bool isShaking = false;
    float shakeFactor = 3.0f;
    float shakeTimer = 0.2f;
    float actualShakeTimer = 0.2f;
    // The explosion shake, likewise.
    bool isExpShaking = false;
    float shakeExpFactor = 5.0f;
    float shakeExpTimer = 1.0f;
    float actualExpShakeTimer = 1.0f;

    // Each (re)starts its shake at full strength with the given amplitude and duration.
    void Shake(float factor, float duration) override;
    void ExplosionShake(float factor, float duration) override;
};

} // namespace kx
