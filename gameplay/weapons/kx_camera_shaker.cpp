/*
 * Finds the first component on a camera object that implements the shaker interface, passing over
 * components already marked for destruction.
 */
#include "gameplay/weapons/kx_camera_shaker.h"

#include "engine/scene/component.h"

namespace kx {

KxCameraShaker* KxCameraShaker::on(engine::SceneObject* cameraObject) {
    if (!cameraObject) return nullptr;
    for (const auto& component : cameraObject->components()) {
        if (component->pendingDestroy()) continue;
        if (auto* shaker = dynamic_cast<KxCameraShaker*>(component.get())) return shaker;
    }
    return nullptr;
}

} // namespace kx
