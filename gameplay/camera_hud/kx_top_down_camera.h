#pragma once

// The top-down follow camera of a single player: a rig object with an offset node below it
// (CameraOffset) and the engine camera on or under that node. The rig's own node moves and
// turns; the offset node's local z is the distance from the followed point.
//
// After every object's per-frame step the rig eases toward TargetToFollow and the offset node
// toward TargetHeight + targetHeightOffset; then a running shake jitters the rig. An explosion
// shake takes precedence over a shot shake, which resumes from its time left once the
// explosion's is over. Key "B" toggles the drawing of the "Blood" layer.
//
// The shared multiplayer camera (its own start step, framing in the physics step) and the
// third-person camera (its own start and late steps) derive from this rig.

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "gameplay/weapons/kx_camera_shaker.h"

namespace engine {
class Camera;
}

namespace kx {

class KxTopDownCamera : public engine::Reflect<KxTopDownCamera, engine::Component>, public KxCameraShaker {
public:
    static constexpr const char* kTypeName = "KxTopDownCamera";
    static void describe(engine::TypeBuilder<KxTopDownCamera>& t);

    float FollowSpeed = 1.0f; // fraction per second of the remaining way to the target
    engine::ObjectRef TargetToFollow;
    float TargetHeight = 0.0f;        // base distance of the offset node, metres
    float targetHeightOffset = -1.0f; // added to TargetHeight; the shared camera drives it
    float ActualHeight = 0.0f;        // the current eased distance, metres
    float HeightSpeed = 1.0f;         // fraction per second of the distance easing
    engine::ObjectRef CameraOffset;   // the offset node below the rig

    // The shot shake: amplitude, duration and time left (seconds), easing rate per second.
    bool isShaking = false;
    float shakeFactor = 3.0f;
    float shakeTimer = 0.2f;
    float shakeSmoothness = 5.0f;
    float actualShakeTimer = 0.2f;
    // The explosion shake, likewise.
    bool isExpShaking = false;
    float shakeExpFactor = 5.0f;
    float shakeExpTimer = 1.0f;
    float shakeExpSmoothness = 3.0f;
    float actualExpShakeTimer = 1.0f;
    float movShaking = 1.0f; // content data; nothing reads it

    // Each (re)starts its shake at full strength with the given amplitude and duration.
    void Shake(float factor, float duration) override;
    void ExplosionShake(float factor, float duration) override;
    // A random offset with each component in [-shakeFac, shakeFac], faded by the time left of
    // the explosion shake (isExplosion) or of the shot shake.
    engine::Vec3 CalculateRandomShake(float shakeFac, bool isExplosion);
    // Toggles the "Blood" layer in the culling mask of the engine camera below the rig.
    void EnableBlood();

    void onStart() override;
    void update() override;     // key "B"
    void lateUpdate() override; // follow, distance, shake

protected:
    // The engine camera below the rig (inactive objects included), or null.
    engine::Camera* engineCamera() const;
    // `rate` per second as this frame's easing fraction.
    float frameFraction(float rate) const;
    // Eases the rig toward TargetToFollow and the offset node's distance toward its goal.
    void followStep();
    // Runs the explosion shake, or else the shot shake.
    void shakeStep();

private:
    // One step of a shake kind: ends it once its time left is below 0 (or at once when it has
    // no duration), otherwise counts down and moves the rig toward a faded random offset.
    void runShake(bool& running, float& timeLeft, float duration, float amplitude, float smoothness,
                  bool isExplosion);

    engine::Vec3 randomShakePos{0.0f}; // the last random offset, before the fade
    bool showBlood = true;             // the camera draws the "Blood" layer
};

} // namespace kx
