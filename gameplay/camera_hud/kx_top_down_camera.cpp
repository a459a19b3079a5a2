/*
 * Eases a camera rig toward a target, jitters it while a shake runs and toggles the drawing of one
 * layer. Shake and ExplosionShake only store the amplitude and the timers and raise a flag; the
 * late update then follows first and shakes second, so the jitter starts from the position the
 * follow step has just reached. Nothing takes a shake offset back explicitly: with a target set,
 * the follow step pulls the rig home over the next frames.
 */
#include "gameplay/camera_hud/kx_top_down_camera.h"

#include "engine/input/input_system.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "gameplay/actors/kx_constants.h"

namespace kx {

using namespace engine;

namespace {
constexpr const char* kBloodToggleKey = "B";

// The share of a shake's duration still to run; a shake without duration has none.
float fadeOf(float timeLeft, float duration) {
    // Falls from 1 to 0 as the time runs out: 0.05 s left of 0.2 s gives 0.25.
    return duration > 0.0f ? timeLeft / duration : 0.0f;
}
} // namespace

void KxTopDownCamera::describe(TypeBuilder<KxTopDownCamera>& t) {
    using C = KxTopDownCamera;
    t.field("FollowSpeed", &C::FollowSpeed, engine::atLeast(0));
    t.field("TargetToFollow", &C::TargetToFollow);
    t.field("TargetHeight", &C::TargetHeight);
    t.field("targetHeightOffset", &C::targetHeightOffset);
    t.field("ActualHeight", &C::ActualHeight);
    t.field("HeightSpeed", &C::HeightSpeed, engine::atLeast(0));
    t.field("CameraOffset", &C::CameraOffset);
    t.field("isShaking", &C::isShaking);
    t.field("shakeFactor", &C::shakeFactor);
    t.field("shakeTimer", &C::shakeTimer, engine::atLeast(0));
    t.field("shakeSmoothness", &C::shakeSmoothness);
    t.field("actualShakeTimer", &C::actualShakeTimer);
    t.field("isExpShaking", &C::isExpShaking);
    t.field("shakeExpFactor", &C::shakeExpFactor);
    t.field("shakeExpTimer", &C::shakeExpTimer, engine::atLeast(0));
    t.field("shakeExpSmoothness", &C::shakeExpSmoothness);
    t.field("actualExpShakeTimer", &C::actualExpShakeTimer);
    t.field("movShaking", &C::movShaking);
    t.field("randomShakePos", &C::randomShakePos);
    t.field("showBlood", &C::showBlood);
}

void KxTopDownCamera::Shake(float factor, float duration) {
    shakeFactor = factor;
    // Both timers are set because the fade is their ratio. A call during a running shake replaces
    // it and does not add to it.
    shakeTimer = actualShakeTimer = duration;
    isShaking = true;
}

void KxTopDownCamera::ExplosionShake(float factor, float duration) {
    shakeExpFactor = factor;
    shakeExpTimer = actualExpShakeTimer = duration;
    isExpShaking = true;
}

Vec3 KxTopDownCamera::CalculateRandomShake(float shakeFac, bool isExplosion) {
    // One draw per axis, x first: the order of draws is part of a seeded run.
    Random& generator = random();
    randomShakePos.x = generator.range(-shakeFac, shakeFac);
    randomShakePos.y = generator.range(-shakeFac, shakeFac);
    randomShakePos.z = generator.range(-shakeFac, shakeFac);
    const float fade =
        isExplosion ? fadeOf(actualExpShakeTimer, shakeExpTimer) : fadeOf(actualShakeTimer, shakeTimer);
    return randomShakePos * fade;
}

void KxTopDownCamera::EnableBlood() {
    Camera* camera = engineCamera();
    const int blood = world().layers().indexOf(layer::Blood);
    // A negative index means that the layer is not defined, and no mask can be built from it.
    if (!camera || blood < 0) return;
    const LayerMask bloodMask = LayerMask::of(blood);
    // showBlood stands for the bit in the mask, which is never read here. The two must start out
    // equal, or the first toggle changes only the flag.
    if (showBlood) {
        camera->cullingMask.bits &= ~bloodMask.bits;
        showBlood = false;
    } else {
        camera->cullingMask = camera->cullingMask | bloodMask;
        showBlood = true;
    }
}

void KxTopDownCamera::onStart() {
    actualShakeTimer = shakeTimer;
}

void KxTopDownCamera::update() {
    if (world().system<InputSystem>().getKeyDown(kBloodToggleKey)) EnableBlood();
}

void KxTopDownCamera::lateUpdate() {
    followStep();
    shakeStep();
}

Camera* KxTopDownCamera::engineCamera() const {
    return object().getComponentInChildren<Camera>(true);
}

float KxTopDownCamera::frameFraction(float rate) const {
    // At 60 frames per second a rate of 3 gives 0.05, so a frame covers 5 percent of the remaining
    // way.
    return rate * time().deltaTime;
}

void KxTopDownCamera::followStep() {
    const SceneObject* target = TargetToFollow.get();
    // Without a target the distance stays as it is too; a shake still runs.
    if (!target) return;
    node().setPosition(lerp(node().position(), target->node().position(), frameFraction(FollowSpeed)));
    ActualHeight = lerp(ActualHeight, TargetHeight + targetHeightOffset, frameFraction(HeightSpeed));
    if (SceneObject* offset = CameraOffset.get())
        offset->node().setLocalPosition(Vec3(0.0f, 0.0f, ActualHeight));
}

void KxTopDownCamera::shakeStep() {
    if (isExpShaking) {
        runShake(isExpShaking, actualExpShakeTimer, shakeExpTimer, shakeExpFactor, shakeExpSmoothness, true);
    } else if (isShaking) {
        runShake(isShaking, actualShakeTimer, shakeTimer, shakeFactor, shakeSmoothness, false);
    }
}

void KxTopDownCamera::runShake(bool& running, float& timeLeft, float duration, float amplitude,
                               float smoothness, bool isExplosion) {
    // The end is tested before the countdown, so the step that crosses zero still moves the rig.
    // Refilling the time left lets the shake start at full strength if only its flag is raised
    // again.
    if (timeLeft < 0.0f || duration <= 0.0f) {
        running = false;
        timeLeft = duration;
        return;
    }
    timeLeft -= time().deltaTime;
    const Vec3 offset = CalculateRandomShake(amplitude, isExplosion);
    const Vec3 current = node().localPosition();
    // Only part of the offset is applied: a smoothness of 5 at 50 frames per second gives a tenth
    // of it.
    node().setLocalPosition(lerp(current, current + offset, frameFraction(smoothness)));
}

} // namespace kx
