#pragma once

// What weapons and projectiles ask of the camera that follows their owner: a short shake per
// shot and a stronger one per explosion. The follow camera implements it; a weapon finds it
// among the components of the object its `playerCamera` field names.

namespace engine {
class SceneObject;
}

namespace kx {

class KxCameraShaker {
public:
    virtual ~KxCameraShaker() = default;

    // `factor` scales the camera's own shake strength; `duration` in seconds.
    virtual void Shake(float factor, float duration) = 0;
    virtual void ExplosionShake(float factor, float duration) = 0;

    // The shaker among the object's components, or null (no object, or none implements it).
    static KxCameraShaker* on(engine::SceneObject* cameraObject);
};

} // namespace kx
