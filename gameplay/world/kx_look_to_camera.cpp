/*
 * Copies the main camera's rotation every frame; without a main camera the node keeps its own.
 */
#include "gameplay/world/kx_look_to_camera.h"

#include "engine/render/camera.h"

namespace kx {

using namespace engine;

void KxLookToCamera::update() {
    if (Camera* camera = Camera::main(world())) node().setRotation(camera->node().rotation());
}

} // namespace kx
