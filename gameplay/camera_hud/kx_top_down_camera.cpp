#include "gameplay/camera_hud/kx_top_down_camera.h"

namespace kx {

void KxTopDownCamera::describe(engine::TypeBuilder<KxTopDownCamera>& t) {
    using C = KxTopDownCamera;
    t.field("TargetHeight", &C::TargetHeight);
    t.field("isShaking", &C::isShaking);
    t.field("shakeFactor", &C::shakeFactor);
    t.field("shakeTimer", &C::shakeTimer);
    t.field("actualShakeTimer", &C::actualShakeTimer);
    t.field("isExpShaking", &C::isExpShaking);
    t.field("shakeExpFactor", &C::shakeExpFactor);
    t.field("shakeExpTimer", &C::shakeExpTimer);
    t.field("actualExpShakeTimer", &C::actualExpShakeTimer);
}

void KxTopDownCamera::Shake(float factor, float duration) {
    shakeFactor = factor;
    shakeTimer = actualShakeTimer = duration;
    isShaking = true;
}

void KxTopDownCamera::ExplosionShake(float factor, float duration) {
    shakeExpFactor = factor;
    shakeExpTimer = actualExpShakeTimer = duration;
    isExpShaking = true;
}

} // namespace kx
